#pragma once
// The numbers of the costing cards, kept in the main database: a card gets the next number of
// the data root the first time a card for that dish, output, point of sale and date is written,
// and keeps it whenever the same card is written again.

#include "data/Database.h"

#include <QDate>
#include <QString>

namespace data {

struct CardNumberKey
{
    QString dishName;
    QString output;        // the dish's output as the menu keeps it
    int pointOfSaleId = 0;
    QDate date;            // the menu date
};

class CardNumberRepository
{
public:
    explicit CardNumberRepository(Database &db) : m_db(db) {}

    // The card's number, given now when it has none. An error when the database cannot give one
    // (a file opened read-only, a table that is missing). Within a transaction the number given
    // is kept only when the transaction is committed.
    shell::Result<int> numberOf(const CardNumberKey &key);

    Database &database() { return m_db; }

private:
    // The number of the card; 0 when it has none yet.
    shell::Result<int> find(const QVariantList &key);

    Database &m_db;
};

} // namespace data

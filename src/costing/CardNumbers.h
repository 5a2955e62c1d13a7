#pragma once
// The numbers of the costing cards, kept in the main database (table CardNumbers): a card gets
// the next number of the data root the first time a card for that dish, output, point of sale
// and date is written, and keeps it whenever the same card is written again.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace costing {

struct CardKey
{
    QString dishName;
    QString output;      // the dish's output as the menu keeps it
    int pointOfSale = 0; // ID of the point of sale
    QDate date;          // the menu date
};

// The card's number, given now when it has none; nothing (and *error says why) when the
// database cannot give one (a file opened read-only, a table that is missing).
std::optional<int> cardNumber(QSqlDatabase db, const CardKey &key, QString *error = nullptr);

// The numbers given while the object lives are kept only by commit(): a card that could not be
// written takes no number, and leaves the database as it was.
class CardNumberBatch
{
public:
    explicit CardNumberBatch(QSqlDatabase db);
    ~CardNumberBatch();
    CardNumberBatch(const CardNumberBatch &) = delete;
    CardNumberBatch &operator=(const CardNumberBatch &) = delete;

    // False when there is no open database to keep numbers in.
    bool isAvailable() const { return m_db.isOpen(); }
    std::optional<int> number(const CardKey &key, QString *error = nullptr) { return cardNumber(m_db, key, error); }
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace costing

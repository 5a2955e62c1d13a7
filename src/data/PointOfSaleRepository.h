#pragma once
// The points-of-sale table of the main database. Lists show it in stored order, and a list
// position p (1-based) stands for the point of sale of row p.

#include "data/Database.h"

#include <QList>
#include <optional>

namespace data {

struct PointOfSale
{
    int id = 0;
    QString name;          // empty for a Null name
    bool nameIsNull = false;
};

class PointOfSaleRepository
{
public:
    PointOfSaleRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    shell::Result<QList<PointOfSale>> all();
    // The point of sale at list position p (1-based); nothing outside 1..count.
    shell::Result<std::optional<PointOfSale>> at(int position);
    // The first point of sale (in stored order) of exactly that name.
    shell::Result<std::optional<int>> idByName(const QString &name);
    shell::Result<int> add(const QString &name);
    shell::Result<bool> rename(int id, const QString &name);
    shell::Result<bool> remove(int id);

    const QString &tableName() const { return m_table; }

private:
    Database &m_db;
    QString m_table;
};

} // namespace data

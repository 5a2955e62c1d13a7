#pragma once
// The units table of the main database (read only).

#include "data/Database.h"

#include <QHash>

#include <QList>
#include <optional>

namespace data {

struct Unit
{
    int id = 0;
    QString shortName;
    QVariant factor; // as stored: a number, a text, or Null
};

class UnitRepository
{
public:
    UnitRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    // Every unit in stored order.
    shell::Result<QList<Unit>> all();
    // The factor of unit `id` when exactly one row has that ID: its stored factor, an empty or
    // non-numeric one counting as 1. Nothing when no row or several rows carry the ID.
    shell::Result<std::optional<double>> factorOf(int id);
    // What factorOf() gives for every ID the table holds, read in one statement.
    shell::Result<QHash<int, std::optional<double>>> factors();
    // The first unit (in stored order) of that short name.
    shell::Result<std::optional<int>> idByShortName(const QString &shortName);

    const QString &tableName() const { return m_table; }

private:
    Database &m_db;
    QString m_table;
};

} // namespace data

#pragma once
// The suppliers table of the main database.

#include "data/Database.h"

#include <QList>

namespace data {

struct Supplier
{
    int id = 0;
    QString name;
    QString comment;
};

class SupplierRepository
{
public:
    SupplierRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    // Every supplier in stored order.
    shell::Result<QList<Supplier>> all();
    // A new supplier without name or comment; its ID.
    shell::Result<int> addEmpty();
    // A new supplier of that name; its ID.
    shell::Result<int> add(const QString &name);
    // True when the supplier existed and was removed.
    shell::Result<bool> remove(int id);
    shell::Result<bool> setName(int id, const QString &name);
    shell::Result<bool> setComment(int id, const QString &comment);

    const QString &tableName() const { return m_table; }

private:
    shell::Result<bool> setText(int id, const QString &column, const QString &text);

    Database &m_db;
    QString m_table;
};

} // namespace data

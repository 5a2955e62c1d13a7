/*
 * Reads and edits the suppliers table, one SQL statement per call, on a Database it shares and
 * does not own. Identifiers are quoted into the statement text and values are bound as parameters.
 * A database error is handed to the caller unchanged, while an ID that matches no row is an
 * ordinary false.
 */
#include "data/SupplierRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace data {

shell::Result<QList<Supplier>> SupplierRepository::all()
{
    QList<Supplier> rows;
    const QString sql = u"SELECT %1, %2, %3 FROM %4 ORDER BY %5"_s.arg(quoteIdent(suppliers::kId), quoteIdent(suppliers::kName),
                                                                      quoteIdent(suppliers::kComment), m_db.table(m_table),
                                                                      m_db.storedOrder());
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) {
            // A row whose ID is Null or not a number is still listed, with ID 0.
            rows.append({storedInt(r.value(0)).value_or(0), r.text(1), r.text(2)});
        });
        !s)
        return s.error();
    return rows;
}

shell::Result<int> SupplierRepository::addEmpty()
{
    // DEFAULT VALUES names no column, so each one takes the default the table gives it.
    auto id = m_db.insert(u"INSERT INTO %1 DEFAULT VALUES"_s.arg(m_db.table(m_table)), {});
    if (!id)
        return id.error();
    return int(*id);
}

shell::Result<int> SupplierRepository::add(const QString &name)
{
    auto id = m_db.insert(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(m_db.table(m_table), quoteIdent(suppliers::kName)),
                          {name});
    if (!id)
        return id.error();
    return int(*id);
}

shell::Result<bool> SupplierRepository::remove(int id)
{
    auto n = m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_db.table(m_table), quoteIdent(suppliers::kId)), {id});
    if (!n)
        return n.error();
    // Zero affected rows means that no row carries this ID. The statement has no limit, so rows
    // sharing an ID would all go.
    return *n > 0;
}

shell::Result<bool> SupplierRepository::setName(int id, const QString &name)
{
    return setText(id, suppliers::kName, name);
}

shell::Result<bool> SupplierRepository::setComment(int id, const QString &comment)
{
    return setText(id, suppliers::kComment, comment);
}

// The column becomes part of the SQL text, because a placeholder can stand only for a value;
// callers pass one of the suppliers:: constants.
shell::Result<bool> SupplierRepository::setText(int id, const QString &column, const QString &text)
{
    auto n = m_db.exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(m_db.table(m_table), quoteIdent(column),
                                                               quoteIdent(suppliers::kId)),
                       {text, id});
    if (!n)
        return n.error();
    return *n > 0;
}

} // namespace data

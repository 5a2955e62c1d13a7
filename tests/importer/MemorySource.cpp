/*
 * Keeps tables in memory and plays them to the importer through the interface of a real source.
 * Tests fill the tables through addTable or rows; tables then describes them, and read feeds their
 * rows to a visitor. Both count the stored rows at the time of the call, so rows may be added
 * after the table itself.
 */
#include "importer/MemorySource.h"

using namespace importer;

namespace importtest {

// The reference points into m_tables, so use it before another table is added or removed.
QList<SourceRow> &MemorySource::addTable(const QString &name, const QList<SourceColumn> &columns,
                                         qint64 lastAutoNumber)
{
    Table t;
    t.info.name = name;
    t.info.columns = columns;
    t.info.lastAutoNumber = lastAutoNumber;
    m_tables.append(t);
    return m_tables.last().rows;
}

// Matches the name with its case, unlike read; an unknown name adds a table without columns.
QList<SourceRow> &MemorySource::rows(const QString &table)
{
    for (Table &t : m_tables) {
        if (t.info.name == table)
            return t.rows;
    }
    return addTable(table, {});
}

void MemorySource::removeTable(const QString &table)
{
    m_tables.removeIf([&](const Table &t) { return t.info.name == table; });
}

void MemorySource::markUnreadable(const QString &table, const QString &reason)
{
    for (Table &t : m_tables) {
        if (t.info.name == table)
            t.info.unreadable = reason;
    }
}

bool MemorySource::open(QString *error)
{
    if (!m_openError.isEmpty()) {
        *error = m_openError;
        return false;
    }
    return true;
}

QList<SourceTable> MemorySource::tables() const
{
    QList<SourceTable> out;
    for (const Table &t : m_tables) {
        SourceTable info = t.info;
        info.declaredRows = t.rows.size();
        out << info;
    }
    return out;
}

// Goes in the order of tableNames, not of m_tables. A false from beginTable or row ends the whole
// read without endTable for that table.
bool MemorySource::read(const QStringList &tableNames, TableVisitor &visitor, QString *error)
{
    for (const QString &name : tableNames) {
        const Table *table = nullptr;
        for (const Table &t : m_tables) {
            if (t.info.name.compare(name, Qt::CaseInsensitive) == 0)
                table = &t;
        }
        if (!table) {
            *error = m_name + QStringLiteral(": no table ") + name;
            return false;
        }
        SourceTable info = table->info;
        info.declaredRows = table->rows.size();
        if (!visitor.beginTable(info, error))
            return false;
        qint64 n = 0;
        for (const SourceRow &row : table->rows) {
            if (!visitor.row(row, error))
                return false;
            // The visitor already holds one row when this failure comes, so its handling of a
            // half-read table is exercised. A table without rows does not fail.
            if (++n == 1 && table->info.name == m_failOn) {
                *error = m_name + QStringLiteral(": damaged in ") + name;
                return false;
            }
        }
        if (!visitor.endTable(n, error))
            return false;
    }
    return true;
}

SourceColumn col(const QString &name, ColumnType type, bool autoNumber)
{
    SourceColumn c;
    c.name = name;
    c.type = type;
    c.autoNumber = autoNumber;
    return c;
}

QList<SourceColumn> recipeColumns()
{
    QList<SourceColumn> cols;
    for (int i = 1; i <= 28; ++i)
        cols << col(QStringLiteral("l%1").arg(i), ColumnType::Text);
    return cols;
}

SourceRow recipeRow(const QMap<int, QString> &values)
{
    SourceRow row(28);
    // Keys count from 1: key 1 fills index 0 and key 28 index 27, so keys must stay within 1 to
    // 28.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[it.key() - 1] = it.value();
    return row;
}

} // namespace importtest

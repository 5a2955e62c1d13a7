#pragma once
// How a record source (a table name or a query text) is read so that its record set can be
// changed: a set over one table carries the rowid of each row, read in a hidden first column.

#include <QString>

namespace data {

struct SourcePlan
{
    QString selectSql;      // what to run; with the hidden rowid column first when updatable
    bool updatable = false; // over one table: records can be added, edited and deleted
    QString table;          // that table
    QString rowSql;         // updatable: one row by rowid (its last placeholder is the rowid)
    int rowSqlBinds = 0;    // placeholders of rowSql before the rowid, taken from the source's binds
    QString readOnlyReason; // not updatable: why, in the user's words
};

// The name of the hidden rowid column.
QString hiddenRowidColumn();

// True when `source` is a statement rather than a table name.
bool isStatement(const QString &source);

SourcePlan planSource(const QString &source);
// The read-only plan: the statement as it stands (a table name becomes SELECT * FROM it).
SourcePlan readOnlyPlan(const QString &source, const QString &reason);

} // namespace data

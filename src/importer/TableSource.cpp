/*
 * Looks up tables and columns by name with a linear scan in list order, so of two names that
 * differ only in case the earlier one wins.
 */
#include "importer/TableSource.h"

namespace importer {

qsizetype findTable(const QList<SourceTable> &tables, const QString &name)
{
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (tables.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype findColumn(const QList<SourceColumn> &columns, const QString &name)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace importer

#pragma once
// A table source the tests fill by hand: nothing on this system writes Access files.

#include "importer/TableSource.h"

namespace importtest {

class MemorySource : public importer::TableSource
{
public:
    explicit MemorySource(const QString &name) : m_name(name) {}

    // Adds a table; returns its rows to fill.
    QList<importer::SourceRow> &addTable(const QString &name, const QList<importer::SourceColumn> &columns,
                                         qint64 lastAutoNumber = 0);
    QList<importer::SourceRow> &rows(const QString &table);
    void removeTable(const QString &table);
    // The table is listed, but its description does not read.
    void markUnreadable(const QString &table, const QString &reason);
    // Reading `table` fails after its first row, as a damaged file would.
    void failWhileReading(const QString &table) { m_failOn = table; }
    void failOpening(const QString &message) { m_openError = message; }

    QString displayName() const override { return m_name; }
    bool open(QString *error) override;
    QList<importer::SourceTable> tables() const override;
    bool read(const QStringList &tableNames, importer::TableVisitor &visitor, QString *error) override;
    QStringList notes() const override { return {}; }

private:
    struct Table
    {
        importer::SourceTable info;
        QList<importer::SourceRow> rows;
    };
    QString m_name;
    QList<Table> m_tables;
    QString m_failOn;
    QString m_openError;
};

importer::SourceColumn col(const QString &name, importer::ColumnType type, bool autoNumber = false);
// A recipe table's 28 text columns.
QList<importer::SourceColumn> recipeColumns();
// A recipe row with the given columns set (l1 .. l28 by number), the rest Null.
importer::SourceRow recipeRow(const QMap<int, QString> &values);

} // namespace importtest

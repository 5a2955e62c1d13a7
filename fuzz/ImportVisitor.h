#pragma once
// A table visitor that checks what the Access reader hands over: rows only inside a table, one
// value per column, the count at the end equal to the rows given.

#include "FuzzSupport.h"

#include "importer/TableSource.h"

namespace fuzz {

class CheckingVisitor : public importer::TableVisitor
{
public:
    bool beginTable(const importer::SourceTable &table, QString *) override
    {
        FUZZ_CHECK(!m_inTable, "tables do not nest");
        m_inTable = true;
        m_columns = table.columns.size();
        m_rows = 0;
        return true;
    }
    bool row(const importer::SourceRow &values, QString *) override
    {
        FUZZ_CHECK(m_inTable, "a row belongs to a table");
        FUZZ_CHECK(values.size() == m_columns, "one value per column");
        for (const QVariant &v : values)
            FUZZ_CHECK(v.typeId() != QMetaType::QString || !v.toString().isNull(), "a text is never Null");
        ++m_rows;
        return true;
    }
    bool endTable(qint64 rowsRead, QString *) override
    {
        FUZZ_CHECK(m_inTable, "an end closes a table");
        FUZZ_CHECK(rowsRead == m_rows, "the count is the rows given");
        m_inTable = false;
        ++ended;
        return true;
    }
    bool inTable() const { return m_inTable; }
    int ended = 0;

private:
    bool m_inTable = false;
    qsizetype m_columns = 0;
    qint64 m_rows = 0;
};

// Opens the source and reads every readable table; a failure names the file.
template <class Source>
void readEverything(Source &source, const QString &path)
{
    QString error;
    if (!source.open(&error)) {
        FUZZ_CHECK(error.contains(path), "a failure names the file");
        return;
    }
    QStringList names;
    for (const importer::SourceTable &t : source.tables()) {
        if (t.unreadable.isEmpty())
            names << t.name;
    }
    CheckingVisitor visitor;
    if (!source.read(names, visitor, &error)) {
        FUZZ_CHECK(!error.isEmpty(), "a failed read says why");
        return;
    }
    // A reading that succeeds gave every table asked for, whole.
    FUZZ_CHECK(!visitor.inTable() && visitor.ended == names.size(), "every table read whole");
}

} // namespace fuzz

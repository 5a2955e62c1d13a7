#pragma once
// Old files for the import made in the test: a table source filled by hand (nothing here writes
// Access files), the recipe-base list with many recipes, and main and products files holding the
// program's tables.

#include "importer/TableSource.h"
#include "shell/RecipeText.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace reliability {

class GeneratedSource : public importer::TableSource
{
public:
    GeneratedSource(const QString &name, QList<importer::SourceTable> tables, QList<QList<importer::SourceRow>> rows)
        : m_name(name), m_tables(std::move(tables)), m_rows(std::move(rows))
    {
    }
    QString displayName() const override { return m_name; }
    bool open(QString *) override { return true; }
    QList<importer::SourceTable> tables() const override { return m_tables; }
    bool read(const QStringList &names, importer::TableVisitor &visitor, QString *error) override
    {
        for (const QString &n : names) {
            const qsizetype i = importer::findTable(m_tables, n);
            if (!visitor.beginTable(m_tables[i], error))
                return false;
            qint64 done = 0;
            for (const importer::SourceRow &r : std::as_const(m_rows[i])) {
                if (!visitor.row(r, error))
                    return false;
                if (++done == 1 && onFirstRow)
                    onFirstRow(n);
            }
            if (!visitor.endTable(m_rows[i].size(), error))
                return false;
        }
        return true;
    }
    QStringList notes() const override { return {}; }

    // Called after the first row of each table is written (a test stops the process there).
    std::function<void(const QString &table)> onFirstRow;

private:
    QString m_name;
    QList<importer::SourceTable> m_tables;
    QList<QList<importer::SourceRow>> m_rows;
};

inline importer::SourceColumn textColumn(const QString &name)
{
    importer::SourceColumn c;
    c.name = name;
    c.type = importer::ColumnType::Text;
    return c;
}

// The recipe-base list "Первые блюда" with `recipes` soups, `name` in the list's BD_Name.
inline GeneratedSource recipeList(int recipes, const QString &name = QStringLiteral("Первые блюда"))
{
    importer::SourceTable list;
    list.name = QStringLiteral("Base_ID");
    list.columns = {textColumn(QStringLiteral("BD_Name")), textColumn(QStringLiteral("BD_Table"))};
    importer::SourceTable soups;
    soups.name = QStringLiteral("bl_soups");
    for (int i = 1; i <= 28; ++i)
        soups.columns.append(textColumn(QStringLiteral("l") + QString::number(i)));
    QList<importer::SourceRow> soupRows;
    for (int r = 0; r < recipes; ++r) {
        importer::SourceRow row(28);
        row[0] = shell::encodeRecipeText(QStringLiteral("Суп номер ") + QString::number(r), 17);
        row[1] = shell::encodeRecipeText(QStringLiteral("250"), 17);
        row[12] = shell::encodeRecipeText(QStringLiteral("0"), 17);
        row[14] = shell::encodeRecipeText(QStringLiteral("bld"), 17);
        soupRows.append(row);
    }
    return GeneratedSource(QStringLiteral("bl_base.mdb"), {list, soups}, {{{name, QStringLiteral("bl_soups")}}, soupRows});
}

// A file holding the program's tables `names`, each with one column "l1" and the rows `rows`.
inline GeneratedSource programTables(const QString &file, const QStringList &names, const QStringList &rows = {})
{
    QList<importer::SourceTable> tables;
    QList<QList<importer::SourceRow>> content;
    for (const QString &n : names) {
        importer::SourceTable t;
        t.name = n;
        t.columns = {textColumn(QStringLiteral("l1"))};
        tables.append(t);
        QList<importer::SourceRow> r;
        for (const QString &v : rows)
            r.append({v});
        content.append(r);
    }
    return GeneratedSource(file, tables, content);
}

inline GeneratedSource mainFile(const QStringList &rows = {})
{
    return programTables(QStringLiteral("db101.mdb"),
                         {QStringLiteral("dt101"), QStringLiteral("dt102"), QStringLiteral("dt103"), QStringLiteral("dt104"),
                          QStringLiteral("dt105"), QStringLiteral("Menu")},
                         rows);
}

inline GeneratedSource productsFile(const QStringList &rows = {})
{
    return programTables(QStringLiteral("db011.mdb"), {QStringLiteral("dt010")}, rows);
}

} // namespace reliability

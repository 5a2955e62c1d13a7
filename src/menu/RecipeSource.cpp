/*
 * Reads the recipe bases through the shared cursor of one connection: a function selects the
 * connection, runs its query and copies the rows out before returning. The list of bases is used
 * as stored, while the recipe tables hold encoded text, so searched values pass through Code_Str
 * before they are bound and fields through Set_Str after they are read. A failed query gives the
 * same empty answer as a query without rows.
 */
#include "menu/RecipeSource.h"

#include "data/Cursor.h"
#include "menu/TreeKeys.h"
#include "shell/AppState.h"
#include "shell/Helpers.h"
#include "shell/Numbers.h"

#include <functional>

namespace menu {

namespace {

// Visits every record of the current record set.
void forEachRecord(const std::function<void()> &visit)
{
    const int n = data::DB_RecordCount();
    if (n <= 0)
        return;
    data::DB_MoveFirst();
    for (int i = 0; i < n; ++i) {
        visit();
        // No move after the last record, so the cursor stays on a valid row: three records take
        // two moves.
        if (i + 1 < n)
            data::DB_MoveNext();
    }
}

QString textField(const QString &name)
{
    return data::DB_Field(name).toString();
}

bool queryBaseList()
{
    data::DB_Select(data::kConnBl);
    return data::DB_Query(QStringLiteral("SELECT * FROM ") + data::quoteIdent(shell::appState().blBasesTable));
}

} // namespace

QList<RecipeBaseRow> readRecipeBases()
{
    QList<RecipeBaseRow> rows;
    if (!queryBaseList())
        return rows;
    forEachRecord([&] { rows.append({textField(QStringLiteral("BD_Name")), textField(QStringLiteral("BD_Table"))}); });
    return rows;
}

std::optional<QString> baseTableAt(int b)
{
    // The query comes first because DB_RecordCount counts the rows it has just read.
    if (!queryBaseList() || b < 1 || b > data::DB_RecordCount())
        return std::nullopt;
    data::DB_MoveFirst();
    for (int i = 1; i < b; ++i)
        data::DB_MoveNext();
    return textField(QStringLiteral("BD_Table"));
}

std::optional<QString> findBaseTable(const QString &baseName)
{
    data::DB_Select(data::kConnBl);
    if (!data::DB_Query(QStringLiteral("SELECT * FROM ") + data::quoteIdent(shell::appState().blBasesTable)
                            + QStringLiteral(" WHERE BD_Name = ?"),
                        {baseName}))
        return std::nullopt;
    if (data::DB_RecordCount() <= 0)
        return std::nullopt;
    data::DB_MoveFirst();
    return textField(QStringLiteral("BD_Table"));
}

QList<RecipeEntry> readRecipes(const QString &table)
{
    QList<RecipeEntry> out;
    data::DB_Select(data::kConnBl);
    // The marker may stand anywhere in l15 here, and the order is that of the encoded l1, not of
    // the decoded names.
    if (!data::DB_Query(QStringLiteral("SELECT l1, l2 FROM ") + data::quoteIdent(table)
                            + QStringLiteral(" WHERE instr(l15, ?) > 0 ORDER BY l1"),
                        {shell::Code_Str(QStringLiteral("bld"))}))
        return out;
    forEachRecord([&] {
        out.append({shell::Set_Str(textField(QStringLiteral("l1"))), shell::Set_Str(textField(QStringLiteral("l2")))});
    });
    return out;
}

QList<ProductLineEntry> readProductLines(const QString &table, const QString &recipeName)
{
    QList<ProductLineEntry> out;
    data::DB_Select(data::kConnBl);
    // The marker counts only at the very start of l15; product lines carry the recipe's name in
    // l1, which ties them to their recipe.
    if (!data::DB_Query(QStringLiteral("SELECT l1, l18, l21 FROM ") + data::quoteIdent(table)
                            + QStringLiteral(" WHERE l1 = ? AND instr(l15, ?) = 1 ORDER BY rowid"),
                        {shell::Code_Str(recipeName), shell::Code_Str(QStringLiteral("pro"))}))
        return out;
    forEachRecord([&] {
        out.append({shell::Set_Str(textField(QStringLiteral("l21"))), shell::Set_Str(textField(QStringLiteral("l18")))});
    });
    return out;
}

QString recipeNodeText(const RecipeEntry &e)
{
    return e.name + QString::fromUtf16(kOutSeparator) + e.output + u']';
}

QString productLineNodeText(const ProductLineEntry &e)
{
    // A quantity of 0.5 is shown with three decimals; text that is no number is shown unchanged.
    const std::optional<double> v = parseRecipeNumber(e.netto);
    const QString netto = v ? shell::ruLocale().toString(*v, 'f', 3) : e.netto;
    return e.fullName + QString::fromUtf16(kOutSeparator) + netto + u']';
}

std::optional<double> parseRecipeNumber(const QString &text)
{
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace menu

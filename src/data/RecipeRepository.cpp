/*
 * Reads the list of recipe bases and the recipe tables it names. Names and marks to search for are
 * encoded first and compared in SQL as stored; what comes back from a recipe table is decoded row
 * by row, while the base list is read as plain text. recipes() and recipesNamed() share
 * dishRows(), and output() and productLines() each query a single dish. One unreadable text that
 * the handler does not accept turns the whole read into an error, so callers get no partial lists.
 */
#include "data/RecipeRepository.h"

#include "data/RecipeColumns.h"
#include "shell/RecipeText.h"

using namespace Qt::StringLiterals;

namespace data {

QString RecipeRepository::encode(const QString &text) const
{
    return shell::encodeRecipeText(text, m_offset);
}

std::optional<QString> RecipeRepository::decode(const QString &encoded)
{
    // Without a handler the && gives false, which stops the read; calling an empty std::function
    // would throw.
    return shell::decodeRecipeText(encoded, m_offset, [this](int errorNumber) { return m_badText && m_badText(errorNumber); });
}

shell::Error RecipeRepository::badTextError(const QString &table) const
{
    return shell::Error(u"В таблице рецептур «%1» записан текст, который не удаётся прочитать."_s.arg(table), table);
}

shell::Result<QList<RecipeBase>> RecipeRepository::bases()
{
    QList<RecipeBase> out;
    const QString sql = u"SELECT %1, %2 FROM %3 ORDER BY %4"_s.arg(quoteIdent(recipeBases::kName), quoteIdent(recipeBases::kTable),
                                                                  m_db.table(m_table), m_db.storedOrder());
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) { out.append({r.text(0), r.text(1)}); }); !s)
        return s.error();
    return out;
}

shell::Result<QString> RecipeRepository::baseName(const QString &table)
{
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1"_s.arg(quoteIdent(recipeBases::kName),
                                                                                   m_db.table(m_table),
                                                                                   quoteIdent(recipeBases::kTable),
                                                                                   m_db.storedOrder()),
                         {table});
    if (!v)
        return v.error();
    // An invalid QVariant counts as null too, so no matching base and a base with a Null name both
    // give an empty string.
    return v->isNull() ? QString() : v->toString();
}

shell::Result<std::optional<QString>> RecipeRepository::tableOfBase(const QString &name)
{
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1"_s.arg(quoteIdent(recipeBases::kTable),
                                                                                   m_db.table(m_table),
                                                                                   quoteIdent(recipeBases::kName),
                                                                                   m_db.storedOrder()),
                         {name});
    if (!v)
        return v.error();
    // Unlike baseName(), this keeps two cases apart: no such base gives nothing, while a base
    // whose table is Null gives an empty string.
    if (!v->isValid())
        return std::optional<QString>();
    return std::optional<QString>(v->isNull() ? QString() : v->toString());
}

shell::Result<QList<RecipeSummary>> RecipeRepository::recipes(const QString &table)
{
    return dishRows(table, QString(), {});
}

shell::Result<QList<RecipeSummary>> RecipeRepository::recipesNamed(const QString &table, const QStringList &names)
{
    QStringList encoded;
    for (const QString &name : names)
        encoded << encode(name);
    encoded.sort();
    // A name left in twice could fall on both sides of a part's border, and its dish rows would
    // then be returned twice.
    encoded.removeDuplicates();
    // A few hundred names to a statement, as the engines limit the values one statement takes;
    // the names sorted as stored, so that the parts come in the order of recipes() as well.
    constexpr qsizetype kNamesPerStatement = 500;
    QList<RecipeSummary> out;
    // 1200 different names run as parts of 500, 500 and 200. An empty list runs no statement and
    // gives an empty result.
    for (qsizetype first = 0; first < encoded.size(); first += kNamesPerStatement) {
        const QStringList part = encoded.mid(first, kNamesPerStatement);
        QVariantList binds;
        QStringList marks;
        for (const QString &e : part) {
            binds << e;
            marks << u"?"_s;
        }
        auto rows = dishRows(table, u"%1 IN (%2) AND "_s.arg(quoteIdent(recipe::kDishName), marks.join(u", "_s)), binds);
        if (!rows)
            return rows.error();
        out += *rows;
    }
    return out;
}

shell::Result<QList<RecipeSummary>> RecipeRepository::dishRows(const QString &table, const QString &condition,
                                                               QVariantList binds)
{
    QList<RecipeSummary> out;
    bool readable = true;
    // The kind is looked for anywhere in the cell (> 0), whereas productLines() wants it at
    // position 1. The condition comes first in the WHERE clause and brings its own AND.
    const QString sql = u"SELECT %1, %2 FROM %3 WHERE %4%5 > 0 ORDER BY %1"_s.arg(
        quoteIdent(recipe::kDishName), quoteIdent(recipe::kOutput), m_db.table(table), condition,
        m_db.dialect().findText(quoteIdent(recipe::kRowKind), u"?"_s));
    // The values are bound by position: the row kind goes last because its placeholder follows
    // those of the condition.
    binds << encode(recipe::kDishRowKind);
    auto s = m_db.select(sql, binds, [&](const Database::Row &r) {
        // The row callback cannot end the select, so after the first refused text the other rows
        // are passed over, and the handler is not asked about them.
        if (!readable)
            return;
        std::optional<QString> name = decode(r.text(0));
        // The output is decoded only when the name was, so that a refused name does not lead to a
        // second question for the same row.
        std::optional<QString> output = name ? decode(r.text(1)) : std::nullopt;
        if (!name || !output) {
            readable = false;
            return;
        }
        out.append({*name, *output});
    });
    if (!s)
        return s.error();
    if (!readable)
        return badTextError(table);
    return out;
}

shell::Result<std::optional<QString>> RecipeRepository::output(const QString &table, const QString &dishName)
{
    // A dish has several rows under the same name. Only one with the encoded mark and a filled
    // output counts, and the first in stored order is taken when more than one fits.
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? AND %1 IS NOT NULL AND %1 <> '' AND %4 = ? ORDER BY %5 LIMIT 1"_s.arg(
                             quoteIdent(recipe::kOutput), m_db.table(table), quoteIdent(recipe::kDishName),
                             quoteIdent(recipe::kOutputMark), m_db.storedOrder()),
                         {encode(dishName), encode(recipe::kOutputMarkText)});
    if (!v)
        return v.error();
    if (!v->isValid())
        return std::optional<QString>();
    std::optional<QString> text = decode(v->toString());
    if (!text)
        return badTextError(table);
    return std::optional<QString>(*text);
}

shell::Result<QList<RecipeProductLine>> RecipeRepository::productLines(const QString &table, const QString &dishName)
{
    QList<RecipeProductLine> out;
    bool readable = true;
    // Position 1 means that the cell begins with the encoded "pro"; whatever follows it does not
    // matter.
    const QString sql = u"SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %8 = 1 ORDER BY %9"_s.arg(
        quoteIdent(recipe::kProductCode), quoteIdent(recipe::kGross), quoteIdent(recipe::kNet),
        quoteIdent(recipe::kShortName), quoteIdent(recipe::kFullName), m_db.table(table), quoteIdent(recipe::kDishName),
        m_db.dialect().findText(quoteIdent(recipe::kRowKind), u"?"_s), m_db.storedOrder());
    auto s = m_db.select(sql, {encode(dishName), encode(recipe::kProductRowKind)}, [&](const Database::Row &r) {
        if (!readable)
            return;
        // The cells follow the SELECT list, which is also the field order of RecipeProductLine.
        // All fields are texts, so a column moved in one place alone would still compile and fill
        // the wrong field.
        std::optional<QString> cells[5];
        for (int c = 0; c < 5; ++c) {
            cells[c] = decode(r.text(c));
            if (!cells[c]) {
                readable = false;
                return;
            }
        }
        out.append({*cells[0], *cells[1], *cells[2], *cells[3], *cells[4]});
    });
    if (!s)
        return s.error();
    if (!readable)
        return badTextError(table);
    return out;
}

} // namespace data

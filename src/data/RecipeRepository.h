#pragma once
// The recipe-base list file: the list of recipe bases and the recipe tables it names. Every
// value of a recipe table is stored in the four-digit character-code encoding with the
// installation's offset; this repository encodes what it searches for and decodes what it
// reads, so that callers see plain text. Read only.

#include "data/Database.h"

#include <QList>
#include <functional>
#include <optional>

namespace data {

struct RecipeBase
{
    QString name;  // display name
    QString table; // its recipe table
};

// A dish row of a recipe table.
struct RecipeSummary
{
    QString name;
    QString output; // as written: "150/50" means 200
};

// A product row of a recipe, decoded; numbers are still texts (decimal point or comma).
struct RecipeProductLine
{
    QString productCode;
    QString gross;
    QString net;
    QString shortName;
    QString fullName;
};

class RecipeRepository
{
public:
    RecipeRepository(Database &db, QString baseListTable, int codeOffset)
        : m_db(db), m_table(std::move(baseListTable)), m_offset(codeOffset)
    {
    }

    int codeOffset() const { return m_offset; }
    QString encode(const QString &text) const;

    // Asked when a stored text does not decode (the number says why: 13 a group that is not a
    // number, 5 a code outside the code page). True: go on with an empty text; false: the read
    // stops with an error. Without a handler the read stops.
    using BadTextHandler = std::function<bool(int errorNumber)>;
    void setBadTextHandler(BadTextHandler handler) { m_badText = std::move(handler); }

    // Every row of the list in stored order (base b is element b - 1).
    shell::Result<QList<RecipeBase>> bases();
    // The display name of the first base whose table is `table`; empty when none.
    shell::Result<QString> baseName(const QString &table);
    // The table of the first base of that display name.
    shell::Result<std::optional<QString>> tableOfBase(const QString &name);

    // The dish rows of a recipe table, in the order of their stored (encoded) names.
    shell::Result<QList<RecipeSummary>> recipes(const QString &table);
    // The dish rows of recipes() whose names are among `names`, looked up by name: what a batch
    // that names its dishes needs, without reading the whole table.
    shell::Result<QList<RecipeSummary>> recipesNamed(const QString &table, const QStringList &names);
    // The output written on the recipe's header row (the row with an output and the encoded "0"
    // mark); nothing when the recipe has no such row.
    shell::Result<std::optional<QString>> output(const QString &table, const QString &dishName);
    // The product rows of the recipe in stored order.
    shell::Result<QList<RecipeProductLine>> productLines(const QString &table, const QString &dishName);

    const QString &tableName() const { return m_table; }

private:
    // The dish rows of `table` in the order of their stored names; `condition` (SQL text ending in
    // " AND ", with its values in `binds`) narrows them.
    shell::Result<QList<RecipeSummary>> dishRows(const QString &table, const QString &condition, QVariantList binds);
    // The decoded text; nothing when it does not decode and the handler stops the read.
    std::optional<QString> decode(const QString &encoded);
    shell::Error badTextError(const QString &table) const;

    Database &m_db;
    QString m_table;
    int m_offset = 0;
    BadTextHandler m_badText;
};

} // namespace data

/*
 * Turns the text of a dish into a base, a recipe and an output. The split is ambiguous because
 * names may hold "/" and "@", so it is settled against the bases and recipes that exist.
 * RecipeIndex first gathers, by table, every name the texts could mean, and reads a table when it
 * is first asked about it. resolveDish then tries the whole rest as a recipe name and splits off
 * an output only if that finds nothing. Both use the same helpers, so the names looked up are
 * those gathered before; a text must therefore be given to the index before it is resolved.
 */
#include "cli/DishText.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// "BASE/RECIPE[@OUTPUT]": the base is the longest base name before a "/", so that base and recipe
// names may themselves hold "/" (and a recipe name "@" when no output follows it); nullptr when
// no base is named.
const data::RecipeBase *baseOfDish(const QString &dishText, const QList<data::RecipeBase> &bases)
{
    const data::RecipeBase *base = nullptr;
    for (const data::RecipeBase &b : bases) {
        // With bases "Цех" and "Цех/Гриль", the text "Цех/Гриль/Стейк" picks the second and leaves
        // "Стейк". Of equal names the first stays, as the comparison is strict. The result points
        // into `bases`.
        if (dishText.startsWith(b.name + u'/') && (!base || b.name.size() > base->name.size()))
            base = &b;
    }
    return base;
}

// The table of the first base of that name, as the menu window finds it.
QString tableOfBase(const QString &name, const QList<data::RecipeBase> &bases)
{
    for (const data::RecipeBase &b : bases) {
        if (b.name == name)
            return b.table;
    }
    return QString();
}

// What a dish text names after its base: the recipe of the whole rest, else of the part before
// its last "@".
QStringList recipeNamesOf(const QString &rest)
{
    QStringList names{rest};
    // "Омлет@120" gives both "Омлет@120" and "Омлет".
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0)
        names << rest.left(at);
    return names;
}

} // namespace

RecipeIndex::RecipeIndex(data::RecipeRepository &recipes, const QList<data::RecipeBase> &bases,
                         const QStringList &dishTexts)
    : m_recipes(recipes)
{
    for (const QString &dishText : dishTexts) {
        // A text that names no base is passed over here; resolveDish reports it.
        if (const data::RecipeBase *base = baseOfDish(dishText, bases))
            m_wanted[tableOfBase(base->name, bases)] << recipeNamesOf(dishText.mid(base->name.size() + 1));
    }
}

shell::Result<const data::RecipeSummary *> RecipeIndex::find(const QString &table, const QString &name)
{
    auto known = m_byTable.find(table);
    if (known == m_byTable.end()) {
        // A failed read stores nothing, so the next call for this table reads again.
        auto read = m_recipes.recipesNamed(table, m_wanted.value(table));
        if (!read)
            return read.error();
        QHash<QString, data::RecipeSummary> byName;
        for (const data::RecipeSummary &r : std::as_const(*read)) {
            if (!byName.contains(r.name))
                byName.insert(r.name, r);
        }
        known = m_byTable.insert(table, std::move(byName));
    }
    const auto found = known->constFind(name);
    // The pointer leads into this index's cache and must not outlive it.
    return found == known->cend() ? nullptr : &*found;
}

std::optional<DishRequest> resolveDish(RecipeIndex &recipes, const QString &dishText,
                                       const QList<data::RecipeBase> &bases, Io &io)
{
    const data::RecipeBase *base = baseOfDish(dishText, bases);
    if (!base) {
        io.err << u"Ошибка: «%1»: нет базы рецептур с таким названием перед «/» (нужно «БАЗА/РЕЦЕПТУРА[@ВЫХОД]»). "
                  u"Базы рецептур:\n"_s.arg(dishText);
        for (const data::RecipeBase &b : bases)
            io.err << u"  "_s << b.name << u'\n';
        return std::nullopt;
    }
    DishRequest d;
    d.baseName = base->name;
    d.table = tableOfBase(base->name, bases);

    const data::RecipeSummary *entry = nullptr;
    // Returns false only when the read fails; a recipe that is not there returns true and leaves
    // `entry` null, so the caller can try the shorter name.
    auto find = [&](const QString &name) {
        auto found = recipes.find(d.table, name);
        if (!found) {
            io.err << u"Ошибка: "_s << found.error().text << u'\n';
            return false;
        }
        entry = *found;
        return true;
    };
    const QString rest = dishText.mid(base->name.size() + 1);
    QString recipeName = rest;
    if (!find(rest))
        return std::nullopt;
    // The full text wins: a recipe really named "Омлет@120" is taken before "Омлет" with output
    // 120.
    if (!entry) {
        const qsizetype at = rest.lastIndexOf(u'@');
        if (at >= 0) {
            recipeName = rest.left(at);
            d.outputText = rest.mid(at + 1);
            if (d.outputText.trimmed().isEmpty()) {
                io.err << u"Ошибка: «%1»: после «@» не указан выход.\n"_s.arg(dishText);
                return std::nullopt;
            }
            if (!find(recipeName))
                return std::nullopt;
        }
    }
    if (!entry) {
        io.err << u"Ошибка: в базе рецептур «%1» нет рецептуры «%2» (названия: %3 list КАТАЛОГ --recipes).\n"_s.arg(
            d.baseName, recipeName, programName());
        return std::nullopt;
    }
    // Copied, so the request does not depend on the index.
    d.recipe = *entry;
    return d;
}

} // namespace cli

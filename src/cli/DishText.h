#pragma once
// A dish named on the command line as "BASE/RECIPE[@OUTPUT]": the recipe base, the recipe in it
// and the output to scale it to, found as the menu window finds them.

#include "cli/CliCommand.h"
#include "data/RecipeRepository.h"
#include "shell/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

struct DishRequest
{
    QString baseName;
    QString table;
    data::RecipeSummary recipe;
    QString outputText; // empty: the recipe's own output
};

// The recipes that dish texts name, each base asked once for all the names the texts may mean in
// it, however many dishes they are.
class RecipeIndex
{
public:
    RecipeIndex(data::RecipeRepository &recipes, const QList<data::RecipeBase> &bases, const QStringList &dishTexts);

    // The recipe of that name in `table` (the first of its name in the base's list); nullptr
    // when there is none.
    shell::Result<const data::RecipeSummary *> find(const QString &table, const QString &name);

private:
    data::RecipeRepository &m_recipes;
    QHash<QString, QStringList> m_wanted; // by table
    QHash<QString, QHash<QString, data::RecipeSummary>> m_byTable;
};

// The dish `dishText` names; nothing after a message on io.err (no such base, which lists the
// bases there are; no such recipe; "@" without an output).
std::optional<DishRequest> resolveDish(RecipeIndex &recipes, const QString &dishText,
                                       const QList<data::RecipeBase> &bases, Io &io);

} // namespace cli

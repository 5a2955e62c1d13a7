#include "costing/RecipeOutput.h"

#include "data/Cursor.h"
#include "shell/AppState.h"
#include "shell/Numbers.h"
#include "shell/RecipeText.h"
#include "shell/TextHelpers.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace costing {

QString recipeOutputText(QSqlDatabase recipeList, const QString &baseName, const QString &dishName)
{
    QSqlQuery base(recipeList);
    base.prepare(QStringLiteral("SELECT \"BD_Table\" FROM %1 WHERE \"BD_Name\" = ?")
                     .arg(data::quoteIdent(shell::appState().blBasesTable)));
    base.addBindValue(baseName);
    if (!base.exec() || !base.next())
        return QString();
    const QString table = base.value(0).toString();
    if (table.isEmpty())
        return QString();

    const int offset = shell::appState().codeOffset;
    QSqlQuery header(recipeList);
    header.prepare(QStringLiteral("SELECT l2 FROM %1 WHERE l1 = ? AND l13 = ? AND l2 IS NOT NULL AND l2 <> ''")
                       .arg(data::quoteIdent(table)));
    header.addBindValue(shell::encodeRecipeText(dishName, offset));
    header.addBindValue(shell::encodeRecipeText(QStringLiteral("0"), offset));
    if (!header.exec() || !header.next())
        return QString();
    return shell::decodeRecipeText(header.value(0).toString(), offset).value_or(QString()).trimmed();
}

QString printedOutput(const QString &menuOutput, const QString &recipeOutput)
{
    if (recipeOutput.isEmpty())
        return menuOutput;
    bool ok = false;
    const double menu = shell::parseNumber(menuOutput, &ok);
    const std::optional<double> recipe = shell::sumParts(recipeOutput);
    if (!ok || !recipe || std::fabs(menu - *recipe) > 1e-9 * std::max(1.0, std::fabs(menu)))
        return menuOutput;
    return recipeOutput;
}

} // namespace costing

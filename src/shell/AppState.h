#pragma once
// Process-wide values fixed at start-up: where the data lives, the file and table names, the
// layout of the menu workbook and the menu-variant names. Everything reads them from here;
// tests reset them with resetAppState().

#include "shell/MenuLayout.h"

#include <QString>
#include <QStringList>

namespace shell {

using LayoutParams = MenuLayout;

struct AppState
{
    QString programFolder;

    QString dataRoot;
    QString dbSubfolder = QStringLiteral("DB");
    QString templatesFolder = QStringLiteral("Шаблоны");

    // Database files.
    QString mainBaseFile = QStringLiteral("db101.sqlite");   // connection 1
    QString prodBaseFile = QStringLiteral("db011.sqlite");   // connection 2
    QString blBaseFile = QStringLiteral("bl_base.sqlite");   // connection 3

    // Tables.
    QString blBasesTable = QStringLiteral("Base_ID");
    QString suppliersTable = QStringLiteral("dt101");
    QString productsTable = QStringLiteral("dt010");
    QString priceTable = QStringLiteral("dt102");
    QString realTable = QStringLiteral("dt103");
    QString naklTable = QStringLiteral("dt104");
    QString menuTable = QStringLiteral("Menu");
    QString ediTable = QStringLiteral("dt105");

    LayoutParams layout;

    // Installation offset of the recipe-text encoding (table Install of the recipe-base list).
    int codeOffset = 0;

    // `menu-variant names`: never empty after ReadMenuVariants.
    QStringList menuVariantNames;

    QString dbFolderPath() const { return dataRoot + u'/' + dbSubfolder; }
    QString dbPath(const QString &fileName) const { return dbFolderPath() + u'/' + fileName; }
    QString mainBasePath() const { return dbPath(mainBaseFile); }
    QString prodBasePath() const { return dbPath(prodBaseFile); }
    QString blBasePath() const { return dbPath(blBaseFile); }
    QString templatesPath() const { return dataRoot + u'/' + templatesFolder; }
};

AppState &appState();
// Back to the defaults above (program folder and data root empty).
void resetAppState();

} // namespace shell

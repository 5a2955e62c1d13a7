#pragma once
// The export commands of the menu window's popup: the costing cards of the selected dish or
// variant (exportSelectedCards), all costing cards of the menu tree (exportAllCards) and the
// menu workbooks (exportMenuWorkbook). Each command owns one session of the output folder and
// gives back the files it wrote and what it has to tell the user. Several cards go into one
// workbook, a sheet each, when the context asks for one book; with pdf set a PDF is written
// beside every workbook.

#include "costing/DocumentOutput.h"
#include "costing/MenuTreeView.h"
#include "menu/Notice.h"
#include "model/Composition.h"
#include "shell/MenuLayout.h"
#include "shell/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace data {
class DataStore;
struct DataRoot;
class UnitRepository;
}
namespace shell {
class SettingsStore;
}

namespace costing {

class ExportProgress;

// The templates in the templates folder of the data root.
QString calcTemplatePath(const data::DataRoot &root);
QString menuTemplatePath(const data::DataRoot &root);
// The template `name` as a file the workbook layer opens: in the templates folder of a data root
// on disk, or copied afresh from a server data root (another user may have changed it there).
shell::Result<QString> templateFile(data::DataStore &store, const QString &name);

// What an export command works on.
struct MenuExportContext
{
    // The layout and the one-book choice as the settings give them.
    MenuExportContext(shell::SettingsStore &settings, data::DataStore &store, const model::Composition &composition);

    shell::SettingsStore &settings;
    data::DataStore &store;
    const model::Composition &composition;
    MenuTreeView tree;                     // the menu tree as shown
    QDate menuDate;
    QString pointOfSale;                   // name chosen in the window
    int pointOfSaleId = 0;                 // its ID: the cards' numbers are kept by it
    shell::MenuLayout layout;
    bool oneBook = false;                  // several cards: one workbook
    bool pdf = false;                      // a PDF beside every workbook
    ExportProgress *progress = nullptr;    // none: no progress shown
    QString outputFolder;                  // empty: the settings' output folder
    DocumentOpener opener = openWithDesktop; // what finishing opens with (unless switched off)
};

struct ExportReport
{
    QStringList written;   // every file written, in order (the PDFs after their workbooks)
    menu::Notices notices; // what to tell the user, in order
    QString statusText;    // what it did, for the status line («Записано 35 калькуляций в …»)
};

// One card to make: the dish's product slot and its mark-up.
struct CardRequest
{
    int slot = 0;
    double markupPercent = 0;
    QString dishName;
    bool operator==(const CardRequest &) const = default;
};

// The cards exportAllCards makes: one per dish node, in the order of the tree's nodes.
QList<CardRequest> cardsOfTree(const model::Composition &c, const MenuTreeView &tree);

// The selected dish's card, or one card per dish of the selected variant. No selection, or a
// dish not in its variant: "Необходимо выделить рецептуры"; a group: "Просмотр группы
// недоступен".
ExportReport exportSelectedCards(const MenuExportContext &ctx);
ExportReport exportAllCards(const MenuExportContext &ctx);
// One workbook per variant that has dishes in the tree.
ExportReport exportMenuWorkbook(const MenuExportContext &ctx);

// The selling price of one dish as its card prints it (the settings' unit, read anew for every
// price, amounts rounded as printed): the rule a composition is given, so that the menu tree
// shows the card's price.
model::Composition::PriceRule cardPriceRule(const shell::SettingsStore &settings, data::UnitRepository &units);

} // namespace costing

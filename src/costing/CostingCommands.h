#pragma once
// The export commands of the menu window's popup: the costing card of the selected dish or
// variant (Calc_Prev), all costing cards of the menu tree (Calc_Prev_All) and the menu
// workbooks (Preview_Menu); and Preview_Calc, which fills one card. Each command is one
// session of the output folder (StartExcel ... ShowExcel) and returns the workbooks it wrote.

#include "costing/MenuTreeView.h"
#include "model/Composition.h"
#include "shell/AppState.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace costing {

class ExportProgress;

// The templates in the templates folder of the data root.
QString calcTemplatePath();
QString menuTemplatePath();

struct MenuExportContext
{
    model::Composition *composition = nullptr;
    MenuTreeView tree;                                 // the menu tree as shown
    QDate menuDate;
    QString pointOfSale;                               // name chosen in the window
    shell::LayoutParams layout = shell::appState().layout;
    ExportProgress *progress = nullptr;                // none: no progress shown
};

// One card to make: the dish's product slot and its mark-up.
struct CardRequest
{
    int lngBl = 0;
    double dDopNac = 0;
    QString dishName;
    bool operator==(const CardRequest &) const = default;
};

// The cards Calc_Prev_All makes: one per dish node, in the order of the tree's nodes.
QList<CardRequest> cardsOfTree(const model::Composition &c, const MenuTreeView &tree);

// Fills one costing card into the current session's folder; the file is opened when the
// session ends. "Нет шаблона калькуляции" when the template is missing. Returns the path
// written, or empty.
QString Preview_Calc(const model::Composition &c, int lngBl, const QDate &datDate, double dDopNac,
                     const QString &pointOfSale = QString(), const QString &dishName = QString());

QStringList Calc_Prev(const MenuExportContext &ctx);
QStringList Calc_Prev_All(const MenuExportContext &ctx);
QStringList Preview_Menu(const MenuExportContext &ctx);

} // namespace costing

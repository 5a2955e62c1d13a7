#pragma once
// The export commands of the menu window's popup: the costing card of the selected dish or
// variant (Calc_Prev), all costing cards of the menu tree (Calc_Prev_All) and the menu
// workbooks (Preview_Menu); and Preview_Calc, which fills one card. Each command is one
// session of the output folder (StartExcel ... ShowExcel) and returns the files it wrote.
// Several cards go into one workbook, a sheet each, when the context asks for one book; with
// pdf set a PDF is written beside every workbook.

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

// Section Documents: "True" puts all cards of a command into one workbook.
inline QString oneBookKey() { return QStringLiteral("OneBook"); }
bool oneBookSetting();

struct MenuExportContext
{
    model::Composition *composition = nullptr;
    MenuTreeView tree;                                 // the menu tree as shown
    QDate menuDate;
    QString pointOfSale;                               // name chosen in the window
    int pointOfSaleId = 0;                             // its ID: the cards' numbers are kept by it
    shell::LayoutParams layout = shell::appState().layout;
    ExportProgress *progress = nullptr;                // none: no progress shown
    bool oneBook = oneBookSetting();                   // several cards: one workbook
    bool pdf = false;                                  // a PDF beside every workbook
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
                     const QString &pointOfSale = QString(), const QString &dishName = QString(),
                     int pointOfSaleId = 0);

// The selling price of one dish as its card prints it (the settings' unit, amounts rounded as
// printed); what the menu tree shows once a composition is given it as its price rule.
double cardPrice(const QList<model::DishLine> &lines, double sv);

QStringList Calc_Prev(const MenuExportContext &ctx);
QStringList Calc_Prev_All(const MenuExportContext &ctx);
QStringList Preview_Menu(const MenuExportContext &ctx);

} // namespace costing

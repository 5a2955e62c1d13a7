/*
 * Helpers shared by the catalogue windows: a box for failures, the popup look taken from the
 * settings, and the marking of grid rows.
 */
#include "catalogue/WindowSupport.h"

#include "platform/Dialogs.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QApplication>
#include <QStyle>
#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

namespace catalogue {

QString productsSection()
{
    return u"Продукты"_s;
}

void showFailure(const shell::Error &error)
{
    platform::showMessage(programTitle(), error.text);
}

void applyPopupLook(widgets::PopupMenu &popup, const shell::PopupLook &look)
{
    popup.setOfficeXpStyle(look.officeXpStyle);
    popup.setGradientHighlight(look.gradientHighlight);
    popup.setButtonHighlight(look.buttonHighlight);
    popup.setHeaderStyle(look.headerStyle);
}

void markGridRow(widgets::EditGrid &grid, int row, int firstCol, int lastCol, int iconCol, bool marked,
                 const QString &tip)
{
    // An unmarked row wants an empty tooltip, so the same comparison below both sets and clears
    // it.
    const QString wantedTip = marked ? tip : QString();
    for (int col = firstCol; col <= lastCol; ++col) {
        // The grid's rows and columns count from 1 here, the table items beneath from 0: row 3,
        // column 1 is item(2, 0). A cell without an item is passed over.
        QTableWidgetItem *item = grid.item(row - 1, col - 1);
        if (!item)
            continue;
        if (item->font().bold() != marked) {
            // font() returns a copy, so it is set back after the change; family and size stay.
            QFont font = item->font();
            font.setBold(marked);
            item->setFont(font);
        }
        if (item->toolTip() != wantedTip)
            item->setToolTip(wantedTip);
        // Icons do not compare: whether there is one tells whether it changes.
        if (col == iconCol && item->icon().isNull() == marked)
            item->setIcon(marked ? QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
    }
}

} // namespace catalogue

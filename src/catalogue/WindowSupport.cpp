#include "catalogue/WindowSupport.h"

#include "platform/Dialogs.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QApplication>
#include <QStyle>
#include <QTableWidgetItem>

#include <QIcon>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The resources of a static library are registered by hand, outside any namespace.
static void initCatalogueResources()
{
    Q_INIT_RESOURCE(catalogue_ui);
}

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
    const QString wantedTip = marked ? tip : QString();
    for (int col = firstCol; col <= lastCol; ++col) {
        QTableWidgetItem *item = grid.item(row - 1, col - 1);
        if (!item)
            continue;
        if (item->font().bold() != marked) {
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

QIcon catalogueIcon(const QString &name)
{
    static const bool registered = [] {
        initCatalogueResources();
        return true;
    }();
    Q_UNUSED(registered);
    QIcon own;
    for (int size : {16, 24, 32})
        own.addFile(u":/sebestoy/catalogue/%1-%2.png"_s.arg(name).arg(size), QSize(size, size));
    return QIcon::fromTheme(name, own);
}

QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip,
                          const QString &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    if (!icon.isEmpty())
        b->setIcon(catalogueIcon(icon));
    const int side = b->fontMetrics().height() + 12;
    b->setFixedSize(side, side);
    return b;
}

} // namespace catalogue

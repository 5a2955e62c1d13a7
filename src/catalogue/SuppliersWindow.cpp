#include "catalogue/SuppliersWindow.h"

#include "catalogue/WindowSupport.h"
#include "data/SupplierRepository.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

enum Col { ColName = 1, ColComment, ColId };

QString title()
{
    return u"Поставщики"_s;
}

} // namespace

SuppliersWindow::SuppliersWindow(data::SupplierRepository &suppliers, shell::SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_suppliers(suppliers)
{
    setObjectName(u"frmPostavshiki"_s);
    setWindowTitle(title());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(440, 300);

    m_grid = new widgets::EditGrid(this);
    m_grid->setObjectName(u"sgrPostav"_s);
    m_grid->setEditable(true);
    m_editor = new QLineEdit(m_grid->viewport());
    m_editor->setObjectName(u"txtPostav"_s);
    m_editor->hide();
    m_grid->attachEditor(m_editor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(m_grid);

    // Columns, and the display positions kept in the settings.
    m_grid->addColumn(u"colName"_s, u"Название"_s, settings.supplierColumnWidth(ColName, 200));
    m_grid->addColumn(u"colComm"_s, u"Комментарий"_s, settings.supplierColumnWidth(ColComment, 200));
    m_grid->addColumn(u"colID"_s, u"ID"_s, 50, false);
    m_grid->setColPosition(ColName, settings.supplierColumnOrder(ColName));
    m_grid->setColPosition(ColComment, settings.supplierColumnOrder(ColComment));

    m_popup = new widgets::PopupMenu(m_grid, u"cPPostav"_s);
    applyPopupLook(*m_popup, settings.userInterfacePopupLook());
    m_popup->addItem(u"&Добавить"_s, QString(), 1);
    m_popup->addItem(u"&Удалить"_s, QString(), 2);

    connect(m_grid, &widgets::EditGrid::contextRequested, this, &SuppliersWindow::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &SuppliersWindow::onPopupClicked);
    connect(m_grid, &widgets::EditGrid::editRequested, this, &SuppliersWindow::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &SuppliersWindow::onEditEnding);
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] { m_editor->hide(); });

    loadSuppliers();
}

void SuppliersWindow::loadSuppliers()
{
    const auto suppliers = m_suppliers.all();
    if (!succeeded(suppliers) || suppliers->isEmpty())
        return;
    m_grid->clearRows();
    for (const data::Supplier &s : std::as_const(*suppliers)) {
        const int row = m_grid->addRow();
        m_grid->setCellText(row, ColName, s.name);
        m_grid->setCellText(row, ColComment, s.comment);
        m_grid->setCellText(row, ColId, QString::number(s.id));
    }
}

void SuppliersWindow::addSupplier()
{
    const auto id = m_suppliers.addEmpty();
    if (!succeeded(id))
        return;
    const int row = m_grid->addRow();
    m_grid->setCellText(row, ColId, QString::number(*id));
    m_grid->selectCell(row, ColName);
    // The new supplier's name is typed at once.
    if (isVisible())
        m_grid->requestEdit(row, ColName);
}

void SuppliersWindow::deleteSupplier()
{
    const int row = m_grid->selRow();
    if (row == 0)
        return;
    const QString text = u"Удалить поставщика '"_s + m_grid->cellText(row, ColName) + u"'?"_s;
    if (!platform::askYesNo(title(), text))
        return;
    const auto removed = m_suppliers.remove(m_grid->cellText(row, ColId).toInt());
    if (succeeded(removed) && *removed)
        m_grid->removeRowAt(row);
}

void SuppliersWindow::onPopup(const QPoint &pos, bool byKey)
{
    const bool selected = m_grid->selRow() > 0;
    if (byKey && !selected)
        return;
    m_popup->setItemEnabled(2, selected);
    m_popup->showAt(pos);
}

void SuppliersWindow::onPopupClicked(int number)
{
    if (number == 1)
        addSupplier();
    else if (number == 2)
        deleteSupplier();
}

void SuppliersWindow::onEditRequested(int row, int col, bool *cancel)
{
    if (col != ColName && col != ColComment) {
        *cancel = true;
        return;
    }
    m_editor->setText(m_grid->cellText(row, col));
    m_grid->placeEditor(m_editor, row, col);
}

void SuppliersWindow::onEditEnding(int row, int col)
{
    const QString text = m_editor->text();
    const int id = m_grid->cellText(row, ColId).toInt();
    const auto stored = col == ColComment ? m_suppliers.setComment(id, text) : m_suppliers.setName(id, text);
    if (succeeded(stored) && *stored)
        m_grid->setCellText(row, col, text);
}

} // namespace catalogue

#include "catalogue/SuppliersWindow.h"

#include "catalogue/SupplierRemoval.h"
#include "catalogue/WindowSupport.h"
#include "data/DataStore.h"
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

SuppliersWindow::SuppliersWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_store(store)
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
    m_grid->attachEditor(m_editor, [this] { return acceptsTyped(); });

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
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] {
        m_editor->hide();
        dropUnstoredLine();
    });

    loadSuppliers();
}

void SuppliersWindow::loadSuppliers()
{
    const auto suppliers = m_store.suppliers().all();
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
    // Stored once its name is typed: until then the line has no ID.
    if (m_unstoredRow == 0) {
        m_unstoredRow = m_grid->addRow();
        m_grid->selectCell(m_unstoredRow, ColName);
    }
    if (isVisible())
        m_grid->requestEdit(m_unstoredRow, ColName);
}

void SuppliersWindow::dropUnstoredLine()
{
    if (m_unstoredRow == 0)
        return;
    const int row = m_unstoredRow;
    m_unstoredRow = 0;
    m_grid->removeRowAt(row);
}

void SuppliersWindow::deleteSupplier()
{
    const int row = m_grid->selRow();
    if (row == 0)
        return;
    if (row == m_unstoredRow) {
        dropUnstoredLine();
        return;
    }
    const int id = m_grid->cellText(row, ColId).toInt();
    const auto deliveries = m_store.deliveries().countOfSupplier(id);
    if (!succeeded(deliveries))
        return;
    QString text = u"Удалить поставщика '"_s + m_grid->cellText(row, ColName) + u"'?"_s;
    if (deliveries->rows > 0)
        text += u"\n\nВместе с ним будут удалены его поставки: строк — %1, продуктов — %2."_s.arg(deliveries->rows)
                    .arg(deliveries->products);
    if (!platform::askYesNo(title(), text))
        return;
    const auto removed = removeSupplierWithDeliveries(m_store, id);
    if (succeeded(removed) && *removed) {
        m_grid->removeRowAt(row);
        if (m_unstoredRow > row)
            --m_unstoredRow;
    }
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
    // A line not stored yet takes its name first.
    if ((col != ColName && col != ColComment) || (row == m_unstoredRow && col != ColName)) {
        *cancel = true;
        return;
    }
    m_editor->setText(m_grid->cellText(row, col));
    m_grid->placeEditor(m_editor, row, col);
}

bool SuppliersWindow::acceptsTyped()
{
    if (m_grid->editCol() != ColName || !m_editor->text().trimmed().isEmpty())
        return true;
    platform::showMessage(title(), u"Введите название поставщика"_s, platform::Icon::Warning);
    m_editor->setFocus();
    return false;
}

void SuppliersWindow::onEditEnding(int row, int col)
{
    const QString text = col == ColName ? m_editor->text().trimmed() : m_editor->text();
    if (row == m_unstoredRow) {
        const auto id = m_store.suppliers().add(text);
        if (!succeeded(id))
            return; // the line goes when the edit is over
        m_unstoredRow = 0;
        m_grid->setCellText(row, ColId, QString::number(*id));
        m_grid->setCellText(row, ColName, text);
        return;
    }
    const int id = m_grid->cellText(row, ColId).toInt();
    data::SupplierRepository &suppliers = m_store.suppliers();
    const auto stored = col == ColComment ? suppliers.setComment(id, text) : suppliers.setName(id, text);
    if (succeeded(stored) && *stored)
        m_grid->setCellText(row, col, text);
}

} // namespace catalogue

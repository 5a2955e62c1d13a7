/*
 * Shows the suppliers in an editable grid and stores each change as its edit ends. The ID column
 * ties a grid row to its supplier, so sorting may move rows freely. A new line lives only in the
 * grid, remembered by m_unstoredRow, until its name is stored: onEditRequested places the editor,
 * acceptsTyped decides whether the text may end the edit, onEditEnding stores it, and the editOver
 * handler hides the editor and drops a line still unstored. Grid rows and columns count from 1,
 * with 0 for none.
 */
#include "catalogue/SuppliersWindow.h"

#include "catalogue/GridFitting.h"
#include "catalogue/SupplierRemoval.h"
#include "catalogue/WindowSupport.h"
#include "data/DataStore.h"
#include "data/ServerRoles.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QCollator>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// In the order the constructor adds the columns; the header's logical sections are one less.
enum Col { ColName = 1, ColComment, ColId };

enum PopupItem { ItemAdd = 1, ItemDelete = 2 };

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
    // The window deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    m_grid = new widgets::EditGrid(this);
    m_grid->setObjectName(u"sgrPostav"_s);
    // Without the right to edit the catalogue (a kitchen on a server) the suppliers are only
    // listed; rights that cannot be read leave the refusal to the server.
    if (const auto rights = data::accessRights(store))
        m_mayEdit = rights->editCatalogue;
    m_grid->setEditable(m_mayEdit);
    // One line edit serves both text columns; as a child of the viewport it shares the coordinates
    // of the cells it is laid over.
    m_editor = new QLineEdit(m_grid->viewport());
    m_editor->setObjectName(u"txtPostav"_s);
    m_editor->hide();
    m_grid->attachEditor(m_editor, [this](widgets::EditEnd how) { return acceptsTyped(how); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(m_grid);

    // Columns, and the display positions kept in the settings; both texts share the free width,
    // a width from the settings is kept.
    const int nameWidth = settings.supplierColumnWidth(ColName, 0);
    // A width of 0 means that none is kept: the column then starts at 200 and is not pinned by
    // keep() below.
    const int commentWidth = settings.supplierColumnWidth(ColComment, 0);
    m_grid->addColumn(u"colName"_s, u"Название"_s, nameWidth > 0 ? nameWidth : 200);
    m_grid->addColumn(u"colComm"_s, u"Комментарий"_s, commentWidth > 0 ? commentWidth : 200);
    m_grid->addColumn(u"colID"_s, u"ID"_s, 50, false);
    m_grid->setColPosition(ColName, settings.supplierColumnOrder(ColName));
    m_grid->setColPosition(ColComment, settings.supplierColumnOrder(ColComment));
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Sections count from 0 and sortBy() from 1: a click on section 0 sorts by ColName.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { sortBy(logical + 1); });

    m_popup = new widgets::PopupMenu(m_grid, u"cPPostav"_s);
    applyPopupLook(*m_popup, settings.userInterfacePopupLook());
    m_popup->addItem(u"&Добавить"_s, QString(), ItemAdd);
    m_popup->addItem(u"&Удалить"_s, QString(), ItemDelete);
    m_popup->setItemShortcut(ItemAdd, QKeySequence(Qt::Key_Insert), widgets::PopupMenu::ShortcutScope::Owner);
    m_popup->setItemShortcut(ItemDelete, QKeySequence(Qt::Key_Delete), widgets::PopupMenu::ShortcutScope::Owner);

    connect(m_grid, &widgets::EditGrid::contextRequested, this, &SuppliersWindow::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &SuppliersWindow::onPopupClicked);
    connect(m_grid, &widgets::EditGrid::editRequested, this, &SuppliersWindow::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &SuppliersWindow::onEditEnding);
    // Comes after onEditEnding: a line stored there has already cleared m_unstoredRow and stays,
    // any other new line is removed here.
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] {
        m_editor->hide();
        dropUnstoredLine();
    });
    connect(m_grid, &widgets::EditGrid::selectionMoved, this, &SuppliersWindow::updatePopupItems);
    widgets::closeOnEscape(this);

    loadSuppliers();
    // Opens at the size that shows every supplier (within reason) with whole columns.
    const int rows = std::clamp(m_grid->rows() + 1, 6, 16);
    // rows is one more than the lines loaded, held between 6 and 16: 3 suppliers give 6, 9 give
    // 10, 40 give 16. It needs the grid filled, hence the load before it.
    m_fitting = new ColumnFitting(m_grid, rows);
    m_fitting->stretch(ColName, 30);
    m_fitting->stretch(ColComment, 30);
    if (nameWidth > 0)
        m_fitting->keep(ColName);
    if (commentWidth > 0)
        m_fitting->keep(ColComment);
    m_fitting->fit();
    resize(sizeHint());
    updatePopupItems();
}

void SuppliersWindow::updatePopupItems()
{
    // The keys of the items follow them, so they are kept up to date with the selection.
    m_popup->setItemEnabled(ItemAdd, m_mayEdit);
    // Row 0 means no selection. The new line counts as selected too, and deleting it only drops it
    // from the grid.
    m_popup->setItemEnabled(ItemDelete, m_mayEdit && m_grid->selRow() > 0);
}

void SuppliersWindow::sortBy(int col)
{
    // The sort moves texts between rows, so an open editor or m_unstoredRow would afterwards stand
    // for another line.
    if (m_grid->isEditing() || m_unstoredRow > 0 || (col != ColName && col != ColComment))
        return;
    // m_sortColumn is 0 in stored order, so the first click on a caption sorts upwards. Clicking
    // the same caption again flips the order; changing to the other column starts upwards again.
    m_sortOrder = col == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = col;
    struct Line
    {
        QString name, comment, id;
    };
    QList<Line> lines;
    for (int r = 1; r <= m_grid->rows(); ++r)
        lines.append({m_grid->cellText(r, ColName), m_grid->cellText(r, ColComment), m_grid->cellText(r, ColId)});
    // The selection follows the supplier, found again by its ID, because its row number may
    // change.
    const QString selectedId = m_grid->selRow() > 0 ? m_grid->cellText(m_grid->selRow(), ColId) : QString();
    // As a person reads Russian names: letter case aside, "ё" beside "е", numbers by value.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Lines that compare equal keep their present order. Descending swaps the arguments instead of
    // negating the result: a negated "less" would put equal lines before each other, which
    // std::stable_sort does not allow.
    std::stable_sort(lines.begin(), lines.end(), [&](const Line &a, const Line &b) {
        const QString &x = col == ColName ? a.name : a.comment;
        const QString &y = col == ColName ? b.name : b.comment;
        return m_sortOrder == Qt::AscendingOrder ? collator.compare(x, y) < 0 : collator.compare(y, x) < 0;
    });
    int row = 0;
    for (const Line &line : std::as_const(lines)) {
        ++row;
        m_grid->setCellText(row, ColName, line.name);
        m_grid->setCellText(row, ColComment, line.comment);
        m_grid->setCellText(row, ColId, line.id);
        if (line.id == selectedId)
            m_grid->selectCell(row, m_grid->selCol() > 0 ? m_grid->selCol() : ColName);
    }
    m_grid->horizontalHeader()->setSortIndicator(col - 1, m_sortOrder);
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
    // Listed in stored order again.
    m_sortColumn = 0;
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Null during the constructor's own load, which creates the fitting afterwards and then fits.
    if (m_fitting)
        m_fitting->fit();
}

void SuppliersWindow::addSupplier()
{
    // Stored once its name is typed: until then the line has no ID.
    if (m_unstoredRow == 0) {
        // A further call while a line is waiting reuses it, so there is at most one unstored line
        // and a single row number can track it.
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
    // Cleared before the row is removed, so that a call back into this method during the removal
    // finds nothing left to drop.
    m_unstoredRow = 0;
    m_grid->removeRowAt(row);
}

void SuppliersWindow::deleteSupplier()
{
    const int row = m_grid->selRow();
    if (row == 0)
        return;
    // Nothing of this line is in the store, so it goes without a question.
    if (row == m_unstoredRow) {
        dropUnstoredLine();
        return;
    }
    const int id = m_grid->cellText(row, ColId).toInt();
    // Counted before asking, so that the question can say what goes along with the supplier. If
    // the count fails, nothing is deleted.
    const auto deliveries = m_store.deliveries().countOfSupplier(id);
    if (!succeeded(deliveries))
        return;
    QString text = u"Удалить поставщика '"_s + m_grid->cellText(row, ColName) + u"'?"_s;
    if (deliveries->rows > 0)
        text += u"\n\nВместе с ним будут удалены его поставки: строк — %1, продуктов — %2."_s.arg(deliveries->rows)
                    .arg(deliveries->products);
    if (!platform::askToDelete(title(), text))
        return;
    const auto removed = removeSupplierWithDeliveries(m_store, id);
    if (succeeded(removed) && *removed) {
        m_grid->removeRowAt(row);
        // Removing a row above the new line moves it up: with the new line at 8, deleting row 5
        // leaves it at 7.
        if (m_unstoredRow > row)
            --m_unstoredRow;
    }
}

void SuppliersWindow::onPopup(const QPoint &pos, bool byKey)
{
    const bool selected = m_grid->selRow() > 0;
    // Called up by key, the menu needs a selected line. Otherwise it opens without one too, with
    // deletion disabled, so that a supplier can be added to an empty grid.
    if (!m_mayEdit || (byKey && !selected))
        return;
    m_popup->setItemEnabled(ItemDelete, selected);
    m_popup->showAt(pos);
}

void SuppliersWindow::onPopupClicked(int number)
{
    if (number == ItemAdd)
        addSupplier();
    else if (number == ItemDelete)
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

bool SuppliersWindow::acceptsTyped(widgets::EditEnd how)
{
    // Only the name is checked, a comment may be emptied. Spaces alone count as no name.
    if (m_grid->editCol() != ColName || !m_editor->text().trimmed().isEmpty())
        return true;
    // The user has already gone elsewhere, so no message is shown and the focus is not pulled
    // back.
    if (how == widgets::EditEnd::FocusLost)
        return false;
    platform::showMessage(title(), u"Введите название поставщика"_s, platform::Icon::Warning);
    m_editor->setFocus();
    return false;
}

void SuppliersWindow::onEditEnding(int row, int col)
{
    // Names lose their outer spaces, as the check in acceptsTyped ignores them; comments are
    // stored as typed.
    const QString text = col == ColName ? m_editor->text().trimmed() : m_editor->text();
    // onEditRequested lets this line be edited only in the name column, so the text is its name.
    if (row == m_unstoredRow) {
        const auto id = m_store.suppliers().add(text);
        if (!succeeded(id))
            return; // the line goes when the edit is over
        // From here on it is an ordinary stored line, and the end of the edit no longer drops it.
        m_unstoredRow = 0;
        m_grid->setCellText(row, ColId, QString::number(*id));
        m_grid->setCellText(row, ColName, text);
        m_fitting->fit();
        return;
    }
    const int id = m_grid->cellText(row, ColId).toInt();
    data::SupplierRepository &suppliers = m_store.suppliers();
    const auto stored = col == ColComment ? suppliers.setComment(id, text) : suppliers.setName(id, text);
    // The cell takes the new text only once it is stored; otherwise it keeps showing the old one.
    if (succeeded(stored) && *stored) {
        m_grid->setCellText(row, col, text);
        m_fitting->fit();
    }
}

} // namespace catalogue

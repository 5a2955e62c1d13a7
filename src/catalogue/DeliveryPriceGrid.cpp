/*
 * Shows a product's deliveries in a grid and stores edits of price, mark-up and unit, one cell at
 * a time. showDeliveries fills the rows and keeps in m_seen the row as it was read; an edit runs
 * from onEditRequested through onEditEnding to storeCell, which hands that copy to the store so
 * that another user's change is noticed. Adding, deleting and such a conflict all end in a fresh
 * showDeliveries. The owner follows through signals: baseChanged for the selected row or its
 * values, noRows for an empty grid, rowsChanged after a refill or an edit. setUpGrid has to run
 * before the first fill.
 */
#include "catalogue/DeliveryPriceGrid.h"

#include "catalogue/DeliveryRows.h"
#include "catalogue/GridFitting.h"
#include "catalogue/NewDeliveryDialog.h"
#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/DecimalInput.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/ErrorBox.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Grid columns count from 1, in the order of the table in setUpGrid; a column moved there must
// move here too. QTableWidget's own item() counts from 0, hence the "- 1" wherever it is called.
enum Col { ColSupplier = 1, ColQuantity, ColPrice, ColMarkup, ColDate, ColSupplierId, ColRowId, ColUnit };

enum PopupItem { ItemAdd = 1, ItemDelete = 2 };

constexpr auto kCardGrid = shell::SettingsStore::CardGrid::Deliveries;

// A price or mark-up cell keeps the stored value in full beside its two-decimal text, so that an
// edit starts from 0,004 rather than from 0,00 and an edit that changes nothing stores nothing.
constexpr int kExactRole = Qt::UserRole;

// Every column other than price and mark-up maps to the unit, so a caller must pass one of the
// three editable columns; onEditEnding does.
data::DeliveryValue cellValue(int col)
{
    return col == ColPrice ? data::DeliveryValue::Price
           : col == ColMarkup ? data::DeliveryValue::Markup
                              : data::DeliveryValue::Unit;
}

} // namespace

// Creates one number editor, shared by price and mark-up, and one unit list. Both stay hidden
// until onEditRequested places them over a cell, and editOver hides them again.
DeliveryPriceGrid::DeliveryPriceGrid(QWidget *host, data::DeliveryRepository &deliveries,
                                     data::SupplierRepository &suppliers, data::UnitRepository &units,
                                     shell::SettingsStore &settings, std::function<int()> productCode,
                                     std::function<QString()> productName)
    : QObject(host), m_deliveries(deliveries), m_suppliers(suppliers), m_units(units), m_settings(settings),
      m_productCode(std::move(productCode)), m_productName(std::move(productName)), m_grid(new widgets::EditGrid(host))
{
    m_grid->setObjectName(u"sgrPrice"_s);
    m_grid->setEditable(true);

    m_numberEditor = new QLineEdit(m_grid->viewport());
    m_numberEditor->setObjectName(u"txtPrice"_s);
    m_numberEditor->hide();
    widgets::makeDecimalInput(m_numberEditor);
    m_unitEditor = new QComboBox(m_grid->viewport());
    m_unitEditor->setObjectName(u"cboEdI"_s);
    m_unitEditor->hide();
    m_grid->attachEditor(m_numberEditor);
    m_grid->attachEditor(m_unitEditor);

    m_popup = new widgets::PopupMenu(m_grid, u"cPPrice"_s);
    applyPopupLook(*m_popup, m_settings.windowPopupLook(productsSection()));
    m_popup->addItem(u"&Добавить"_s, u"Добавление строки поставки"_s, ItemAdd);
    m_popup->addItem(u"&Удалить"_s, u"Удаление строки поставки"_s, ItemDelete);
    m_popup->setItemShortcut(ItemAdd, QKeySequence(Qt::Key_Insert), widgets::PopupMenu::ShortcutScope::Owner);
    m_popup->setItemShortcut(ItemDelete, QKeySequence(Qt::Key_Delete), widgets::PopupMenu::ShortcutScope::Owner);

    connect(m_grid, &widgets::EditGrid::editRequested, this, &DeliveryPriceGrid::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &DeliveryPriceGrid::onEditEnding);
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] {
        m_numberEditor->hide();
        m_unitEditor->hide();
    });
    connect(m_grid, &widgets::EditGrid::columnWidthChanged, this,
            [this](int col, int width) { m_settings.setCardColumnWidth(kCardGrid, col, width); });
    // baseChanged follows the row, not the cell: going from price to unit in row 2 emits nothing,
    // going on to row 3 does.
    connect(m_grid, &widgets::EditGrid::selectionMoved, this, [this] {
        updatePopupItems();
        const int row = m_grid->selRow();
        if (row != m_lastRow) {
            m_lastRow = row;
            emit baseChanged();
        }
    });
    // With rows present but none selected, the first delivery is taken, so that the keys and the
    // menu have a row to work on.
    connect(m_grid, &widgets::EditGrid::gotFocus, this, [this] {
        if (m_grid->rows() > 0 && m_grid->selRow() == 0)
            m_grid->selectCell(1, 1);
    });
    connect(m_grid, &widgets::EditGrid::contextRequested, this, &DeliveryPriceGrid::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &DeliveryPriceGrid::onPopupClicked);
}

// Builds the columns and the width fitting. showDeliveries writes into these columns and calls
// m_fitting, so it depends on this having run.
void DeliveryPriceGrid::setUpGrid()
{
    struct ColumnDef
    {
        const char16_t *key;
        const char16_t *caption;
        int width;
        bool visible;
    };
    static const ColumnDef columns[] = {
        {u"pro01", u"Поставщик", 200, true},      {u"kol01", u"Количество", 50, true},
        {u"prc01", u"Цена за 1 ед.", 50, true},   {u"nac01", u"Наценка, %", 50, true},
        {u"dat01", u"Дата поступления", 50, true}, {u"kod01", u"Код продукта", 50, false},
        {u"idd01", u"Код строки", 50, false},     {u"edi01", u"Ед.изм.", 50, true},
    };
    m_grid->setColumnCount(0);
    int n = 0;
    QList<int> stored;
    for (const ColumnDef &c : columns) {
        ++n;
        // The default of 0 tells a width the user has set from none at all: a stored one wins over
        // the table's width and is handed to the fitting below as one to keep.
        const int width = m_settings.cardColumnWidth(kCardGrid, n, 0);
        if (width > 0)
            stored.append(n);
        m_grid->addColumn(QString::fromUtf16(c.key), QString::fromUtf16(c.caption), width > 0 ? width : c.width,
                          c.visible);
    }
    // Room for a few deliveries; the supplier's name takes the free width.
    delete m_fitting;
    m_fitting = new ColumnFitting(m_grid, 5);
    m_fitting->stretch(ColSupplier, 28);
    for (int col : std::as_const(stored))
        m_fitting->keep(col);
    updatePopupItems();
}

void DeliveryPriceGrid::clear()
{
    // Emptying the grid is no move of the selection: the mark-up rules, which are cleared or
    // refilled with the rows, are not recomputed for a row that is going away.
    m_lastRow = 0;
    m_pricingRow = 0;
    // Comes after m_lastRow is set to 0: a selection that falls back to row 0 then counts as no
    // change, and baseChanged is not emitted.
    m_grid->clearRows();
    m_seen.clear();
    m_numberEditor->hide();
    m_unitEditor->hide();
    updatePopupItems();
}

// Reads the product's rows and refills the grid. A failed read leaves the grid with no rows, the
// same as a product without deliveries, and both end in noRows.
void DeliveryPriceGrid::showDeliveries(int productCode)
{
    auto lines = deliveryLines(m_deliveries, m_suppliers, m_units, productCode);
    {
        // Holds back the grid's selectionMoved while the rows are half filled. The block ends with
        // this scope, and the owner then gets its signals once, for the finished grid.
        const QSignalBlocker block(m_grid);
        // The rows are refilled in place: a cell whose text stays is not repainted.
        m_lastRow = 0;
        m_pricingRow = 0;
        m_numberEditor->hide();
        m_unitEditor->hide();
        m_grid->resizeRows(lines ? int(lines->size()) : 0);
        m_seen.clear();
        if (lines) {
            int row = 0;
            for (const DeliveryLine &line : std::as_const(*lines)) {
                ++row;
                // Row r of the grid belongs to m_seen[r - 1]; storeCell relies on the two staying
                // in step.
                m_seen.append(line.seen);
                m_grid->setCellText(row, ColSupplier, line.supplierName);
                m_grid->setCellText(row, ColQuantity, line.quantity);
                m_grid->setCellText(row, ColPrice, line.price);
                m_grid->setCellText(row, ColMarkup, line.markup);
                m_grid->setCellText(row, ColDate, line.date);
                m_grid->setCellText(row, ColSupplierId, QString::number(line.supplierId));
                m_grid->setCellText(row, ColRowId, QString::number(line.rowId));
                m_grid->setCellText(row, ColUnit, line.unit);
                m_grid->item(row - 1, ColPrice - 1)->setData(kExactRole, line.exactPrice);
                m_grid->item(row - 1, ColMarkup - 1)->setData(kExactRole, line.exactMarkup);
                markPricingRow(row, line.prices);
            }
        }
        if (m_grid->rows() > 0) {
            // The selection handler is blocked here, so m_lastRow is set by hand. Left at 0, a
            // later move within row 1 would look like a change of row.
            m_grid->selectCell(1, 1);
            m_lastRow = 1;
        }
    }
    m_fitting->fit();
    updatePopupItems();
    // Either noRows or baseChanged goes out, and rowsChanged follows in both cases.
    if (!succeeded(lines) || m_grid->rows() == 0)
        emit noRows();
    else
        emit baseChanged();
    emit rowsChanged();
}

// Gives 0 when no row is selected; otherwise the ID comes from the hidden supplier column, as
// names need not be unique.
int DeliveryPriceGrid::selectedSupplier() const
{
    const int row = m_grid->selRow();
    if (row == 0)
        return 0;
    return m_grid->cellText(row, ColSupplierId).toInt();
}

// Called for unmarked rows as well: rows are reused between products, and a mark from the previous
// one has to come off. m_pricingRow is set back to 0 by the callers' reset, not here.
void DeliveryPriceGrid::markPricingRow(int row, bool prices)
{
    if (prices)
        m_pricingRow = row;
    markGridRow(*m_grid, row, 1, m_grid->cols(), ColSupplier, prices, u"Эта поставка определяет цену"_s);
}

// Closes both ways of changing data, the cell editors and the menu items. onPopup tests the flag
// again and does not show the menu at all.
void DeliveryPriceGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_grid->setEditable(!readOnly);
    updatePopupItems();
}

void DeliveryPriceGrid::updatePopupItems()
{
    if (m_readOnly) {
        m_popup->setItemEnabled(ItemAdd, false);
        m_popup->setItemEnabled(ItemDelete, false);
        return;
    }
    m_popup->setItemEnabled(ItemAdd, true);
    // The keys of the items follow them, so they are kept up to date with the selection.
    m_popup->setItemEnabled(ItemDelete, m_grid->rows() > 0 && m_grid->selRow() > 0);
}

// Prepares the editor for the cell, or refuses the edit through cancel. Numbers start from the
// exact value kept in the item, not from the rounded text on screen.
void DeliveryPriceGrid::onEditRequested(int row, int col, bool *cancel)
{
    if (col == ColPrice || col == ColMarkup) {
        m_numberEditor->setText(m_grid->item(row - 1, col - 1)->data(kExactRole).toString());
        m_grid->placeEditor(m_numberEditor, row, col);
        return;
    }
    if (col == ColUnit) {
        auto units = m_units.all();
        if (!succeeded(units)) {
            *cancel = true;
            return;
        }
        m_unitEditor->clear();
        for (const data::Unit &u : std::as_const(*units))
            m_unitEditor->addItem(u.shortName, u.id);
        // A unit missing from the list gives index -1, which leaves the box without a choice;
        // onEditEnding reads that as an empty text.
        m_unitEditor->setCurrentIndex(m_unitEditor->findText(m_grid->cellText(row, col), Qt::MatchExactly));
        m_grid->placeEditor(m_unitEditor, row, col);
        return;
    }
    // Supplier, quantity and date belong to the delivery and are not changed here.
    *cancel = true;
}

// Puts the new text into the cell, tries to store it, and then settles the cell by the outcome.
// The old text is kept beforehand because a failed store needs it back.
void DeliveryPriceGrid::onEditEnding(int row, int col)
{
    if (col == ColPrice || col == ColMarkup) {
        QTableWidgetItem *item = m_grid->item(row - 1, col - 1);
        const QString text = m_numberEditor->text();
        // Compared with the exact value the editor started from. A price of 0,004 shows as 0,00; a
        // comparison with the shown text would take an untouched 0,004 for an edit and store it.
        if (text == item->data(kExactRole).toString())
            return; // nothing changed: the stored value stays exact
        const QString shown = item->text();
        m_grid->setCellText(row, col, text);
        const auto stored = storeCell(row, col, text);
        // The typed text becomes the exact value, so the next edit of this cell starts from it.
        if (stored == DeliveryStored::Stored)
            item->setData(kExactRole, text);
        else if (!stored || stored == DeliveryStored::BadNumber)
            m_grid->setCellText(row, col, shown); // after the message, the value as it is stored
        else if (stored == DeliveryStored::ChangedMeanwhile)
            return showChangedMeanwhile(row, col);
    } else if (col == ColUnit) {
        const QString text = m_unitEditor->currentIndex() >= 0 ? m_unitEditor->currentText() : QString();
        const QString shown = m_grid->cellText(row, col);
        m_grid->setCellText(row, col, text);
        const auto stored = storeCell(row, col, text);
        if (!stored)
            m_grid->setCellText(row, col, shown);
        else if (stored == DeliveryStored::ChangedMeanwhile)
            return showChangedMeanwhile(row, col);
    } else {
        return;
    }
    // Not reached after a conflict: showDeliveries has then emitted these signals itself.
    emit baseChanged();
    emit rowsChanged();
}

void DeliveryPriceGrid::showChangedMeanwhile(int row, int col)
{
    platform::showMessage(programTitle(),
                          u"Эту поставку изменил другой пользователь, пока она была на экране. Ваше изменение не "
                          "сохранено: показано то, что записано сейчас."_s,
                          platform::Icon::Warning);
    // The ID is taken before the refill, because afterwards the same row number may hold another
    // delivery.
    const int rowId = m_grid->cellText(row, ColRowId).toInt();
    const int code = m_productCode();
    if (code < 0)
        return;
    showDeliveries(code);
    selectRowOf(rowId, col);
}

// Finds the delivery by its ID, since its place can differ after a refill. If it is gone, the
// selection stays where it is.
void DeliveryPriceGrid::selectRowOf(int rowId, int col)
{
    for (int r = 1; r <= m_grid->rows(); ++r) {
        if (m_grid->cellText(r, ColRowId).toInt() == rowId) {
            m_grid->selectCell(r, col);
            return;
        }
    }
}

// Returns nothing when the row has no copy in m_seen or the store call fails; otherwise the
// outcome, after a message for the outcomes that are reported here. ChangedMeanwhile is left to
// onEditEnding, which has to reload.
std::optional<DeliveryStored> DeliveryPriceGrid::storeCell(int row, int col, const QString &text)
{
    if (row < 1 || row > m_seen.size())
        return std::nullopt;
    // A reference into m_seen, so the row read back after a successful store replaces the old copy
    // in place. If that read fails, the old copy remains.
    data::Delivery &seen = m_seen[row - 1];
    const auto stored = storeDeliveryCell(m_deliveries, m_units, seen, cellValue(col), text);
    if (!succeeded(stored))
        return std::nullopt;
    switch (*stored) {
    case DeliveryStored::Stored:
        // What the row holds now, for the next edit of it.
        if (const auto now = m_deliveries.find(seen.id); now && *now)
            seen = **now;
        break;
    case DeliveryStored::ChangedMeanwhile:
        break;
    case DeliveryStored::UnitKeyNotFound:
        widgets::showErrorBox(u"Ошибка поиска ключа системы коэффициентов"_s, u"frmProdNew"_s, u"Rec_Postav"_s, 0);
        break;
    case DeliveryStored::RowNotFound:
        widgets::showErrorBox(u"Не удалось найти запись"_s, u"frmProdNew"_s, u"Rec_Postav"_s, 0);
        break;
    case DeliveryStored::BadNumber:
        platform::showMessage(programTitle(), u"Введено неверное число"_s, platform::Icon::Warning);
        break;
    }
    return *stored;
}

void DeliveryPriceGrid::onPopup(const QPoint &pos, bool)
{
    if (m_readOnly || !m_grid->isEnabled() || m_productCode() < 0)
        return;
    updatePopupItems();
    m_popup->showAt(pos);
}

void DeliveryPriceGrid::onPopupClicked(int number)
{
    switch (number) {
    case ItemAdd:
        addDelivery();
        break;
    case ItemDelete:
        deleteDelivery();
        break;
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

// Checks that there is a product, a supplier and a unit to choose from before opening the dialog.
// One dialog at a time: m_deliveryDialog is set while it exists.
void DeliveryPriceGrid::addDelivery()
{
    const int code = m_productCode();
    if (code < 0 || m_deliveryDialog)
        return;
    auto suppliers = m_suppliers.all();
    if (!succeeded(suppliers))
        return;
    if (suppliers->isEmpty()) {
        platform::showMessage(programTitle(), u"Нет ни одного поставщика. Добавьте поставщика в окне \"Поставщики\"."_s,
                              platform::Icon::Information);
        return;
    }
    auto units = m_units.all();
    if (!succeeded(units))
        return;
    if (units->isEmpty()) {
        platform::showMessage(programTitle(), u"В базе нет единиц измерения."_s, platform::Icon::Information);
        return;
    }
    // The unit of the product's last delivery, if any: a second delivery is mostly in the same unit.
    const auto lastUnit = lastDeliveryUnit(m_deliveries, m_suppliers, m_units, code);
    if (!succeeded(lastUnit))
        return;
    m_deliveryDialog = new NewDeliveryDialog(*suppliers, *units, *lastUnit, m_productName(), m_grid->window());
    // The test at the top looks at this pointer; if it were not cleared, no further delivery could
    // be added.
    connect(m_deliveryDialog, &QObject::destroyed, this, [this] { m_deliveryDialog = nullptr; });
    // The product code is the one at opening. If the card has moved to another product meanwhile,
    // the delivery still goes to the first, and the grid is left showing the other.
    connect(m_deliveryDialog, &NewDeliveryDialog::delivered, this, [this, code](const data::NewDelivery &entered) {
        data::NewDelivery delivery = entered;
        delivery.productCode = code;
        const auto id = m_deliveries.add(delivery);
        if (!succeeded(id) || m_productCode() != code)
            return;
        showDeliveries(code);
        selectRowOf(*id, 1);
    });
    m_deliveryDialog->open();
}

// Asks with the supplier and date of the selected row, then removes by the hidden row ID. The grid
// is reloaded only when a row was really removed.
void DeliveryPriceGrid::deleteDelivery()
{
    const int row = m_grid->selRow();
    const int code = m_productCode();
    if (row == 0 || code < 0)
        return;
    const QString text = u"Удалить поставку - '"_s + m_grid->cellText(row, ColSupplier) + u"' от "_s
                         + m_grid->cellText(row, ColDate) + u" ?"_s;
    if (!platform::askToDelete(programTitle(), text))
        return;
    const auto removed = m_deliveries.remove(m_grid->cellText(row, ColRowId).toInt());
    if (succeeded(removed) && *removed)
        showDeliveries(code);
}

} // namespace catalogue

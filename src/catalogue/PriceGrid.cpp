/*
 * Shows one product's delivery rows in an editable grid and writes changes back a row at a time.
 * Show_Price fills the grid, keeping the supplier and row keys in hidden columns. An edit in place
 * passes through onEditRequested, which places one of two shared editors, and onEditEnding, which
 * copies the text to the cell and lets Rec_Postav store the row from its cells. A successful
 * addition or deletion ends in a fresh Show_Price. Form_SGR has to create the columns before rows
 * are shown. m_lastRow holds the row last announced, so that moves within one row emit nothing.
 */
#include "catalogue/PriceGrid.h"

#include "catalogue/PriceRows.h"
#include "catalogue/WindowSupport.h"
#include "catalogue/frmPostavka.h"
#include "platform/Dialogs.h"
#include "shell/ErrorBox.h"
#include "shell/Helpers.h"
#include "shell/Settings.h"
#include "shell/widgets/CharFilter.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Numbered from 1 in the order of the column table in Form_SGR: ColSupplierId is 6, the sixth
// entry there. The two must be changed together, and the saved widths are keyed by the same
// numbers.
enum Col { ColSupplier = 1, ColKol, ColPrice, ColNac, ColDate, ColSupplierId, ColRowId, ColUnit };

} // namespace

PriceGrid::PriceGrid(QWidget *host, std::function<int()> productCode)
    : QObject(host), m_code(std::move(productCode)), m_grid(new widgets::EditGrid(host))
{
    m_grid->setObjectName(u"sgrPrice"_s);
    m_grid->setEditable(true);

    // Both editors are children of the viewport, so they share the coordinates of the cells and
    // are destroyed with the grid. One pair serves all rows.
    m_txt = new QLineEdit(m_grid->viewport());
    m_txt->setObjectName(u"txtPrice"_s);
    m_txt->hide();
    new widgets::CharFilter(m_txt, [](int code) { return shell::IsNumKey(code); });
    m_cbo = new QComboBox(m_grid->viewport());
    m_cbo->setObjectName(u"cboEdI"_s);
    m_cbo->hide();
    m_grid->attachEditor(m_txt);
    m_grid->attachEditor(m_cbo);

    m_popup = new widgets::PopupMenu(m_grid, u"cPPrice"_s);
    applyCardPopupLook(*m_popup);
    m_popup->addItem(u"&Добавить"_s, u"Добавление строки поставки"_s, 1);
    m_popup->addItem(u"&Удалить"_s, u"Удаление строки поставки"_s, 2);

    connect(m_grid, &widgets::EditGrid::editRequested, this, &PriceGrid::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &PriceGrid::onEditEnding);
    // Either editor may have been the one in use, so both are hidden without asking which.
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] {
        m_txt->hide();
        m_cbo->hide();
    });
    // The key, such as "col3" for the price column, is the one Form_SGR reads back when it builds
    // the columns.
    connect(m_grid, &widgets::EditGrid::columnWidthChanged, this, [](int col, int width) {
        shell::Param_SaveIn(productsSection(), u"col"_s + QString::number(col), width);
    });
    // Only a change of row matters to the mark-up grid: going from the price to the unit of row 2
    // emits nothing, going on to row 3 emits baseChanged once.
    connect(m_grid, &widgets::EditGrid::selectionMoved, this, [this] {
        const int row = m_grid->selRow();
        if (row != m_lastRow) {
            m_lastRow = row;
            emit baseChanged();
        }
    });
    // Row 0 means that nothing is selected. A filled grid gets its first cell selected on focus,
    // so that commands working on the selected row have one.
    connect(m_grid, &widgets::EditGrid::gotFocus, this, [this] {
        if (m_grid->rows() > 0 && m_grid->selRow() == 0)
            m_grid->selectCell(1, 1);
    });
    connect(m_grid, &widgets::EditGrid::contextRequested, this, &PriceGrid::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &PriceGrid::onPopupClicked);
}

void PriceGrid::Form_SGR()
{
    struct ColumnDef
    {
        const char16_t *key;
        const char16_t *caption;
        int width;
        bool visible;
    };
    static const ColumnDef cols[] = {
        {u"pro01", u"Поставщик", 200, true},      {u"kol01", u"Количество", 50, true},
        {u"prc01", u"Цена за 1 ед.", 50, true},   {u"nac01", u"Наценка, %", 50, true},
        {u"dat01", u"Дата поступления", 50, true}, {u"kod01", u"Код продукта", 50, false},
        {u"idd01", u"Код строки", 50, false},     {u"edi01", u"Ед.изм.", 50, true},
    };
    // Dropping the old columns first lets a repeated call rebuild the grid instead of appending
    // eight more columns.
    m_grid->setColumnCount(0);
    int n = 0;
    for (const ColumnDef &c : cols) {
        ++n;
        // The width in the table is only the default for a column that has no saved width.
        const int width = intSetting(productsSection(), u"col"_s + QString::number(n), c.width);
        m_grid->addColumn(QString::fromUtf16(c.key), QString::fromUtf16(c.caption), width, c.visible);
    }
}

void PriceGrid::clear()
{
    // Emptying the grid is no move of the selection: the mark-up grid, which is cleared or
    // refilled with the rows, is not recomputed for a row that is going away.
    m_lastRow = 0;
    // With m_lastRow already 0, a selectionMoved to row 0 raised by this call compares equal in
    // the handler and emits no baseChanged.
    m_grid->clearRows();
    m_txt->hide();
    m_cbo->hide();
}

// Replaces the rows with those of productCode and selects the first. The grid's signals are
// blocked while it is filled, so listeners get a single signal at the end, when the rows are
// complete: noRows for an empty product, otherwise baseChanged.
void PriceGrid::Show_Price(int productCode)
{
    const QList<PriceRowView> rows = priceRowsOf(productCode);
    {
        const QSignalBlocker block(m_grid);
        clear();
        for (const PriceRowView &r : rows) {
            const int row = m_grid->addRow();
            m_grid->setCellText(row, ColSupplier, r.supplierName);
            m_grid->setCellText(row, ColKol, r.kol);
            m_grid->setCellText(row, ColPrice, r.price);
            m_grid->setCellText(row, ColNac, r.nac);
            m_grid->setCellText(row, ColDate, r.date);
            m_grid->setCellText(row, ColSupplierId, QString::number(r.supplierId));
            m_grid->setCellText(row, ColRowId, QString::number(r.rowId));
            m_grid->setCellText(row, ColUnit, r.unit);
        }
        if (!rows.isEmpty()) {
            m_grid->selectCell(1, 1);
            // The selectionMoved handler does not run while signals are blocked, so the row is
            // recorded by hand. Otherwise the next move within row 1 would look like a change of
            // row.
            m_lastRow = 1;
        }
    }
    if (rows.isEmpty())
        emit noRows();
    else
        emit baseChanged();
}

int PriceGrid::selectedSupplier() const
{
    const int row = m_grid->selRow();
    if (row == 0)
        return 0;
    return m_grid->cellText(row, ColSupplierId).toInt();
}

void PriceGrid::onEditRequested(int row, int col, bool *cancel)
{
    // The editor starts with the text of the cell, so ending the edit without typing puts the same
    // text back.
    if (col == ColPrice || col == ColNac) {
        m_txt->setText(m_grid->cellText(row, col));
        m_grid->placeEditor(m_txt, row, col);
        return;
    }
    if (col == ColUnit) {
        // The units are read again for each edit, so the choice follows the current unit list.
        m_cbo->clear();
        for (const NamedId &u : unitsList())
            m_cbo->addItem(u.name, u.id);
        // A unit name that is no longer in the list gives index -1. The box then shows no choice,
        // and onEditEnding writes an empty unit unless one is picked.
        m_cbo->setCurrentIndex(m_cbo->findText(m_grid->cellText(row, col), Qt::MatchExactly));
        m_grid->placeEditor(m_cbo, row, col);
        return;
    }
    // Supplier, quantity and date belong to the delivery and are not changed here.
    *cancel = true;
}

void PriceGrid::onEditEnding(int row, int col)
{
    if (col == ColPrice || col == ColNac)
        m_grid->setCellText(row, col, m_txt->text());
    else if (col == ColUnit)
        m_grid->setCellText(row, col, m_cbo->currentIndex() >= 0 ? m_cbo->currentText() : QString());
    else
        return;
    // The cell has to be set before this call, because Rec_Postav takes its values from the grid
    // and not from the editors.
    Rec_Postav();
    emit baseChanged();
}

// Stores the selected row under the key in its hidden column. All values are passed as the cell
// texts; storePriceRow interprets them, and its result decides which message the user sees.
void PriceGrid::Rec_Postav()
{
    const int row = m_grid->selRow();
    if (row == 0)
        return;
    const int rowKey = m_grid->cellText(row, ColRowId).toInt();
    const RecPostavResult r
        = storePriceRow(rowKey, m_grid->cellText(row, ColKol), m_grid->cellText(row, ColPrice),
                        m_grid->cellText(row, ColNac), m_grid->cellText(row, ColDate), m_grid->cellText(row, ColUnit));
    switch (r) {
    case RecPostavResult::Stored:
    case RecPostavResult::Failed:
        break;
    case RecPostavResult::UnitKeyNotFound:
        shell::ShowErr(u"Ошибка поиска ключа системы коэффициентов"_s, u"frmProdNew"_s, u"Rec_Postav"_s, 0);
        break;
    case RecPostavResult::RowNotFound:
        shell::ShowErr(u"Не удалось найти запись"_s, u"frmProdNew"_s, u"Rec_Postav"_s, 0);
        break;
    case RecPostavResult::BadNumber:
        platform::showMessage(programTitle(), u"Введено неверное число"_s, platform::Icon::Warning);
        break;
    }
}

void PriceGrid::onPopup(const QPoint &pos, bool)
{
    // A negative code means that the card shows no product, so there is nothing to add a delivery
    // to and the popup stays closed.
    if (!m_grid->isEnabled() || m_code() < 0)
        return;
    m_popup->setItemEnabled(2, m_grid->rows() > 0 && m_grid->selRow() > 0);
    m_popup->showAt(pos);
}

void PriceGrid::onPopupClicked(int number)
{
    switch (number) {
    case 1:
        addDelivery();
        break;
    case 2:
        deleteDelivery();
        break;
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

void PriceGrid::addDelivery()
{
    const int code = m_code();
    // A dialog that is still open blocks a second one; m_dialog doubles as that flag.
    if (code < 0 || m_dialog)
        return;
    // A delivery needs both a supplier and a unit, so an empty list of either ends here with a
    // message instead of a dialog that could not be completed.
    const QList<NamedId> suppliers = suppliersList();
    if (suppliers.isEmpty()) {
        platform::showMessage(programTitle(), u"Нет ни одного поставщика. Добавьте поставщика в окне \"Поставщики\"."_s,
                              platform::Icon::Information);
        return;
    }
    const QList<NamedId> units = unitsList();
    if (units.isEmpty()) {
        platform::showMessage(programTitle(), u"В базе нет единиц измерения."_s, platform::Icon::Information);
        return;
    }
    m_dialog = new frmPostavka(suppliers, units, m_grid->window());
    // The pointer is cleared when the dialog object is destroyed, which also lets addDelivery open
    // the next one.
    connect(m_dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
    // The product code is captured when the dialog opens. The delivery therefore belongs to that
    // product even if the card has moved to another one meanwhile.
    connect(m_dialog, &frmPostavka::delivered, this, [this, code](const NewDelivery &entered) {
        NewDelivery d = entered;
        d.productCode = code;
        // The qualification is needed: inside the class the plain name finds the member
        // addDelivery, which opens the dialog.
        const std::optional<int> id = catalogue::addDelivery(d);
        // When the card now shows another product the row stays stored, but the grid is left alone
        // so that it does not show the wrong product's rows.
        if (!id || m_code() != code)
            return;
        Show_Price(code);
        // Show_Price has just selected row 1, so the new row is looked up by its key and selected
        // instead.
        for (int r = 1; r <= m_grid->rows(); ++r) {
            if (m_grid->cellText(r, ColRowId).toInt() == *id) {
                m_grid->selectCell(r, 1);
                break;
            }
        }
    });
    m_dialog->open();
}

// Asks first, naming the supplier and date of the selected row, and reloads the grid only when the
// deletion succeeded. After the reload the selection is on the first remaining row.
void PriceGrid::deleteDelivery()
{
    const int row = m_grid->selRow();
    const int code = m_code();
    if (row == 0 || code < 0)
        return;
    const QString text = u"Удалить поставку - '"_s + m_grid->cellText(row, ColSupplier) + u"' от "_s
                         + m_grid->cellText(row, ColDate) + u" ?"_s;
    if (!platform::askYesNo(programTitle(), text))
        return;
    if (catalogue::deleteDelivery(m_grid->cellText(row, ColRowId).toInt()))
        Show_Price(code);
}

} // namespace catalogue

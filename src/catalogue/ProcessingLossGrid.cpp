/*
 * Shows and edits the processing losses of the card's current product in a two-column grid. The
 * losses belong to the card and are fetched through a callback at each use, while m_lines holds
 * the lines as displayed, matching the grid rows. A change follows one pattern: copy the losses,
 * alter them in place, store them, and put the copy back if storing fails. setUpGrid must run
 * before showProcessingLosses, which needs the columns and the ColumnFitting made there.
 */
#include "catalogue/ProcessingLossGrid.h"

#include "catalogue/GridFitting.h"
#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/DecimalInput.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QLineEdit>
#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Columns count from 1, as the grid's own cell calls do; the header items of the underlying table
// count from 0.
enum Col { ColName = 1, ColValue };

enum PopupItem { ItemAdd = 1, ItemDelete = 2, ItemDefault = 3 };

constexpr auto kCardGrid = shell::SettingsStore::CardGrid::ProcessingLosses;

QString lossTitle()
{
    return u"Механическая обработка"_s;
}

QString valueCaption(bool yieldMode)
{
    return yieldMode ? u"Выход, г"_s : u"Сохранность"_s;
}

} // namespace

// Both callbacks are asked anew whenever they are needed, so the grid follows the card to another
// product without being given a new pointer or code.
ProcessingLossGrid::ProcessingLossGrid(QWidget *host, data::ProductRepository &products, shell::SettingsStore &settings,
                                       std::function<data::ProductLosses *()> losses, std::function<int()> productCode)
    : QObject(host), m_products(products), m_settings(settings), m_losses(std::move(losses)),
      m_productCode(std::move(productCode)), m_grid(new widgets::EditGrid(host))
{
    m_grid->setObjectName(u"sgrMeh"_s);
    m_grid->setEditable(true);
    m_grid->setToolTip(u"список вариантов потерь при механической обработке продукта"_s);

    // One line edit serves every cell: it stays hidden until onEditRequested places it over a
    // cell, and editOver hides it again.
    m_editor = new QLineEdit(m_grid->viewport());
    m_editor->setObjectName(u"txtMeh"_s);
    m_editor->hide();
    // Names take any text, values a number: the editor takes the number box's rule for a value.
    m_valueValidator = new widgets::DecimalValidator(widgets::NumberSign::NonNegative, m_editor);
    m_grid->attachEditor(m_editor);

    m_popup = new widgets::PopupMenu(m_grid, u"cPMeh"_s);
    applyPopupLook(*m_popup, m_settings.windowPopupLook(productsSection()));
    m_popup->addItem(u"&Добавить"_s, u"Добавление механической обработки"_s, ItemAdd);
    m_popup->addItem(u"&Удалить"_s, u"Удаление механической обработки"_s, ItemDelete);
    m_popup->addItem(u"&По-умолчанию"_s, u"Установка механической обработки по-умолчанию"_s, ItemDefault);
    using Scope = widgets::PopupMenu::ShortcutScope;
    m_popup->setItemShortcut(ItemAdd, QKeySequence(Qt::Key_Insert), Scope::Owner);
    // The grid deletes on Delete (and Backspace) itself.
    m_popup->setItemShortcut(ItemDelete, QKeySequence(Qt::Key_Delete), Scope::ShownOnly);
    m_popup->setItemShortcut(ItemDefault, QKeySequence(Qt::CTRL | Qt::Key_D), Scope::Owner);

    connect(m_grid, &widgets::EditGrid::editRequested, this, &ProcessingLossGrid::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &ProcessingLossGrid::onEditEnding);
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] { m_editor->hide(); });
    // A width is saved as soon as it changes, and setUpGrid reads it back the next time the
    // columns are built.
    connect(m_grid, &widgets::EditGrid::columnWidthChanged, this,
            [this](int col, int width) { m_settings.setCardColumnWidth(kCardGrid, col, width); });
    // Row 0 means that nothing is selected. Focus then selects the first cell, so that actions on
    // the selected line have one to work on.
    connect(m_grid, &widgets::EditGrid::gotFocus, this, [this] {
        if (m_grid->rows() > 0 && m_grid->selRow() == 0)
            m_grid->selectCell(1, 1);
    });
    connect(m_grid, &widgets::EditGrid::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && m_losses() && !seasonal())
            deleteProcessingLoss();
    });
    connect(m_grid, &widgets::EditGrid::contextRequested, this, &ProcessingLossGrid::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &ProcessingLossGrid::onPopupClicked);
}

// The inverse of the setting, read on every call, so a changed setting takes effect at the next
// showing or edit.
bool ProcessingLossGrid::yieldMode() const
{
    return !m_settings.lossesArePreservation();
}

void ProcessingLossGrid::setUpGrid()
{
    // Dropping the columns first lets this be called again without doubling them. A stored width
    // of 0 counts as not set and gives way to 150 or 50.
    m_grid->setColumnCount(0);
    const int nameWidth = m_settings.cardColumnWidth(kCardGrid, ColName, 0);
    const int valueWidth = m_settings.cardColumnWidth(kCardGrid, ColValue, 0);
    m_grid->addColumn(u"nam01"_s, u"Обработка"_s, nameWidth > 0 ? nameWidth : 150);
    m_grid->addColumn(u"pot01"_s, valueCaption(yieldMode()), valueWidth > 0 ? valueWidth : 50);
    // Room for the twelve months of a seasonal product (or twelve variants).
    delete m_fitting;
    // The previous fitting object was deleted just above. Widths the user has chosen are excluded
    // from the automatic fitting.
    m_fitting = new ColumnFitting(m_grid, products::kLossSlots);
    m_fitting->stretch(ColName, 34);
    if (nameWidth > 0)
        m_fitting->keep(ColName);
    if (valueWidth > 0)
        m_fitting->keep(ColValue);
    updatePopupItems();
}

void ProcessingLossGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_grid->setEditable(!readOnly);
    updatePopupItems();
}

// Adding needs a product that is not seasonal. Deleting and making default also need named
// variants, because the standard line alone can be neither removed nor chosen.
void ProcessingLossGrid::updatePopupItems()
{
    if (m_readOnly) {
        m_popup->setItemEnabled(ItemAdd, false);
        m_popup->setItemEnabled(ItemDelete, false);
        m_popup->setItemEnabled(ItemDefault, false);
        return;
    }
    const data::ProductLosses *losses = m_losses();
    const bool variants = losses && !losses->seasonal && !showsOnlyStandard(*losses);
    m_popup->setItemEnabled(ItemAdd, losses && !losses->seasonal);
    m_popup->setItemEnabled(ItemDelete, variants);
    m_popup->setItemEnabled(ItemDefault, variants);
}

void ProcessingLossGrid::markDefaultVariants()
{
    const data::ProductLosses *losses = m_losses();
    const QString tip = u"Вариант по умолчанию"_s;
    // Grid rows count from 1 and m_lines from 0. Rows that are not the default are passed on as
    // well, with false, so that a mark left from an earlier default is taken off.
    for (int row = 1; row <= m_lines.size() && row <= m_grid->rows(); ++row) {
        const bool isDefault = losses && isDefaultLossVariant(*losses, m_lines.at(row - 1));
        markGridRow(*m_grid, row, ColName, ColValue, ColName, isDefault, tip);
    }
}

bool ProcessingLossGrid::seasonal() const
{
    const data::ProductLosses *losses = m_losses();
    return losses && losses->seasonal;
}

// Rows and m_lines are emptied together, since the row number is what links them.
void ProcessingLossGrid::clear()
{
    m_grid->clearRows();
    m_lines.clear();
    m_editor->hide();
    updatePopupItems();
}

void ProcessingLossGrid::showProcessingLosses()
{
    const data::ProductLosses *losses = m_losses();
    m_editor->hide();
    if (!losses) {
        clear();
        return;
    }
    // Read once so that the heading and the values use the same mode. The heading is set again
    // here because the setting may have changed since the columns were made.
    const bool yield = yieldMode();
    if (QTableWidgetItem *header = m_grid->horizontalHeaderItem(ColValue - 1))
        header->setText(valueCaption(yield));
    m_lines = lossLines(*losses);
    // The rows are refilled in place: a cell whose text stays is not repainted.
    m_grid->resizeRows(int(m_lines.size()));
    int row = 0;
    for (const LossLine &line : std::as_const(m_lines)) {
        ++row;
        m_grid->setCellText(row, ColName, line.name);
        m_grid->setCellText(row, ColValue, lossDisplayText(line.value, yield));
    }
    // Marks and fitting come after the cells are filled, because they work on the rows now in the
    // grid.
    markDefaultVariants();
    m_fitting->fit();
    updatePopupItems();
}

// Writes the whole set of losses, not a single line. A negative code means there is no product to
// store for. The repository's answer has two parts, and both the call and the value it returns
// must be positive.
bool ProcessingLossGrid::store()
{
    const data::ProductLosses *losses = m_losses();
    const int code = m_productCode();
    if (!losses || code < 0)
        return false;
    const auto stored = m_products.setLosses(code, *losses);
    return succeeded(stored) && *stored;
}

void ProcessingLossGrid::addProcessingLoss()
{
    data::ProductLosses *losses = m_losses();
    if (!losses || losses->seasonal)
        return;
    if (m_grid->rows() >= products::kLossSlots) {
        platform::showMessage(lossTitle(), u"Максимально может быть 12 вариантов.\nУдалите предыдующие варианты"_s,
                              platform::Icon::Information);
        return;
    }
    // The losses are the card's own data and are changed in place, so this copy is what brings
    // them back if storing fails. The grid has not been refilled by then and still shows the old
    // lines.
    const data::ProductLosses before = *losses;
    if (addLossVariant(*losses) != LossChange::Done)
        return;
    if (!store()) {
        *losses = before;
        return;
    }
    showProcessingLosses();
    m_grid->selectCell(m_grid->rows(), ColName);
    m_grid->setFocus();
}

void ProcessingLossGrid::deleteProcessingLoss()
{
    data::ProductLosses *losses = m_losses();
    if (!losses || losses->seasonal)
        return;
    // The standard line must remain, so it cannot be deleted when it is the one line shown.
    if (showsOnlyStandard(*losses)) {
        platform::showMessage(lossTitle(), u"Удалить единственную обработку невозможно\n"_s, platform::Icon::Information);
        return;
    }
    const int line = m_grid->selRow();
    if (line == 0)
        return;
    const data::ProductLosses before = *losses;
    // deleteLossVariant may change this to the line to select afterwards. It is capped below by
    // the number of rows left in the grid.
    int select = 1;
    deleteLossVariant(*losses, line, &select);
    if (!store()) {
        *losses = before;
        return;
    }
    showProcessingLosses();
    m_grid->selectCell(std::min(select, m_grid->rows()), ColName);
    m_grid->setFocus();
}

// No lines are added or removed, so the grid is not refilled and just the marks are renewed. They
// are renewed after a failure too, from the restored losses.
void ProcessingLossGrid::setDefaultProcessingLoss()
{
    data::ProductLosses *losses = m_losses();
    const int line = m_grid->selRow();
    if (!losses || losses->seasonal || line == 0)
        return;
    const data::ProductLosses before = *losses;
    setDefaultLossVariant(*losses, line);
    if (!store())
        *losses = before;
    markDefaultVariants();
    m_grid->setFocus();
}

void ProcessingLossGrid::onEditRequested(int row, int col, bool *cancel)
{
    const data::ProductLosses *losses = m_losses();
    // Cells without a line behind them, or without a product to store for, must not open the
    // editor, because onEditEnding writes straight through the line's slot.
    if (!losses || row > m_lines.size() || m_productCode() < 0) {
        *cancel = true;
        return;
    }
    // Month names and the standard line's name are not the user's to change.
    if (col == ColName && (losses->seasonal || m_lines.at(row - 1).slot == 0)) {
        *cancel = true;
        return;
    }
    // The shared editor gets the number rule for a value and none for a name. Setting it each time
    // stops the rule of the previous cell from carrying over.
    m_editor->setValidator(col == ColValue ? m_valueValidator : nullptr);
    m_editor->setText(m_grid->cellText(row, col));
    m_grid->placeEditor(m_editor, row, col);
}

void ProcessingLossGrid::onEditEnding(int row, int col)
{
    data::ProductLosses *losses = m_losses();
    if (!losses || row > m_lines.size())
        return;
    const LossLine &line = m_lines.at(row - 1);
    const QString text = m_editor->text();
    const data::ProductLosses before = *losses;

    if (col == ColName) {
        if (text.trimmed().isEmpty()) {
            platform::showMessage(lossTitle(), u"Название обработки не может быть пустым"_s, platform::Icon::Information);
            return;
        }
        // Slots count from 1 and the array from 0, so slot 3 is names[2]. Slot 0, the standard
        // line, has no name entry; onEditRequested refuses that cell, which keeps the index from
        // going below zero.
        losses->names[size_t(line.slot - 1)] = text;
        m_lines[row - 1].name = text;
    } else {
        // The cell shows two decimals: an edit that changes nothing keeps the stored value exact.
        if (text == m_grid->cellText(row, col))
            return;
        const bool yield = yieldMode();
        const std::optional<double> v = lossFromTyped(text, yield);
        if (!v) {
            // lossFromTyped gives nothing both for text that is no number and for a number it does
            // not accept. This second look picks the message: blank text counts as the number 0,
            // so it gets the message about zero.
            bool isNumber = text.trimmed().isEmpty();
            if (!isNumber)
                shell::parseNumber(text, &isNumber);
            // Nothing is kept of the raw product at 0 (or less): its gross mass would be infinite.
            if (isNumber)
                platform::showMessage(lossTitle(), u"Выход не может быть равен 0"_s, platform::Icon::Information);
            else
                platform::showMessage(programTitle(), u"Введено неверное число"_s, platform::Icon::Warning);
            return;
        }
        // Slot 0 is the product's standard value, kept outside the array; the other slots shift
        // down by one, so slot 1 is values[0].
        if (line.slot == 0)
            losses->standard = *v;
        else
            losses->values[size_t(line.slot - 1)] = *v;
        m_lines[row - 1].value = *v;
    }
    if (!store()) {
        *losses = before;
        return;
    }
    // The cell takes the text as typed. The marks are worked out again because a changed value can
    // alter which variants match the standard.
    m_grid->setCellText(row, col, text);
    markDefaultVariants();
}

void ProcessingLossGrid::onPopup(const QPoint &pos, bool)
{
    const data::ProductLosses *losses = m_losses();
    if (m_readOnly || !losses || losses->seasonal || !m_grid->isEnabled())
        return;
    // Brings the items up to date with the product and its lines at the moment the menu opens.
    updatePopupItems();
    m_popup->showAt(pos);
}

void ProcessingLossGrid::onPopupClicked(int number)
{
    switch (number) {
    case ItemAdd:
        addProcessingLoss();
        break;
    case ItemDelete:
        deleteProcessingLoss();
        m_grid->setFocus();
        break;
    case ItemDefault:
        setDefaultProcessingLoss();
        m_grid->setFocus();
        break;
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

} // namespace catalogue

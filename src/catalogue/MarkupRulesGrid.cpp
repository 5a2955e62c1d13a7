/*
 * Shows a product's mark-up rules in an editable grid and writes each finished edit straight to
 * the rules. An edit starts in onEditRequested, which fills and places one of two shared editors,
 * and ends in onEditEnding, which turns the entry into a point ID or a mark-up for
 * storeMarkupRule. That reads the rows anew from the store, so prices and texts follow the stored
 * state. The point being edited travels between these steps in m_currentPointOfSale. setUpGrid has
 * to run before showMarkupRules, which uses the column fitting created there.
 */
#include "catalogue/MarkupRulesGrid.h"

#include "catalogue/GridFitting.h"
#include "catalogue/MarkupPrices.h"
#include "catalogue/MarkupRules.h"
#include "catalogue/UnitPriceLookup.h"
#include "catalogue/WindowSupport.h"
#include "data/StoredValue.h"
#include "platform/Dialogs.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/DecimalInput.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Columns count from 1, and setUpGrid indexes its keys and default widths with col - 1, so a
// change of order here must be made there too.
enum Col { ColPointOfSale = 1, ColMarkup, ColPrice };

// These numbers come back in onPopupClicked as the clicked item.
enum PopupItem { ItemAdd = 1, ItemDelete = 2 };

constexpr auto kCardGrid = shell::SettingsStore::CardGrid::MarkupRules;

} // namespace

// Creates the grid, its editors and its popup and connects them, but adds no columns; setUpGrid
// does that.
MarkupRulesGrid::MarkupRulesGrid(QWidget *host, MarkupRules &rules, UnitPriceLookup &prices,
                                 shell::SettingsStore &settings, std::function<int()> productCode,
                                 std::function<int()> supplier)
    : QObject(host), m_rules(rules), m_prices(prices), m_settings(settings), m_productCode(std::move(productCode)),
      m_supplier(std::move(supplier)), m_grid(new widgets::EditGrid(host))
{
    m_grid->setObjectName(u"sgrNac"_s);
    m_grid->setEditable(true);
    m_grid->setToolTip(u"список правил наценки для разных мест реализации"_s);

    m_pointOfSaleEditor = new QComboBox(m_grid->viewport());
    m_pointOfSaleEditor->setObjectName(u"cboNacReal"_s);
    m_pointOfSaleEditor->hide();
    m_markupEditor = new QLineEdit(m_grid->viewport());
    m_markupEditor->setObjectName(u"txtNac"_s);
    m_markupEditor->hide();
    // A mark-up, or a selling price below the base, may be negative.
    widgets::makeDecimalInput(m_markupEditor, widgets::NumberSign::Any);
    // Enter with no entry of the list chosen does nothing.
    m_grid->attachEditor(m_pointOfSaleEditor,
                         [this](widgets::EditEnd) { return m_pointOfSaleEditor->currentIndex() >= 0; });
    m_grid->attachEditor(m_markupEditor);

    m_popup = new widgets::PopupMenu(m_grid, u"cPNac"_s);
    applyPopupLook(*m_popup, m_settings.windowPopupLook(productsSection()));
    m_popup->addItem(u"&Добавить"_s, QString(), ItemAdd);
    m_popup->addItem(u"&Удалить"_s, QString(), ItemDelete);
    m_popup->setItemShortcut(ItemAdd, QKeySequence(Qt::Key_Insert), widgets::PopupMenu::ShortcutScope::Owner);
    // The grid deletes on Delete (and Backspace) itself, without the popup's question.
    m_popup->setItemShortcut(ItemDelete, QKeySequence(Qt::Key_Delete), widgets::PopupMenu::ShortcutScope::ShownOnly);

    connect(m_grid, &widgets::EditGrid::editRequested, this, &MarkupRulesGrid::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &MarkupRulesGrid::onEditEnding);
    // Either editor may have been the open one, so both are hidden.
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] {
        m_pointOfSaleEditor->hide();
        m_markupEditor->hide();
    });
    connect(m_grid, &widgets::EditGrid::columnWidthChanged, this,
            [this](int col, int width) { m_settings.setCardColumnWidth(kCardGrid, col, width); });
    connect(m_grid, &widgets::EditGrid::columnOrderChanged, this, [this] {
        // Entry 0 is the position of column 1, entry 1 that of column 2, and so on.
        QList<int> positions;
        for (int c = 1; c <= m_grid->cols(); ++c)
            positions.append(m_grid->colPosition(c));
        m_settings.setMarkupRulesColumnOrder(positions);
    });
    connect(m_grid, &widgets::EditGrid::selectionMoved, this, &MarkupRulesGrid::updatePopupItems);
    connect(m_grid, &widgets::EditGrid::gotFocus, this, [this] {
        // Row 0 means that nothing is selected; choosing the first cell gives the keyboard and the
        // delete item a line to work on.
        if (m_grid->rows() > 0 && m_grid->selRow() == 0)
            m_grid->selectCell(1, 1);
    });
    connect(m_grid, &widgets::EditGrid::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            deleteMarkupRule();
    });
    connect(m_grid, &widgets::EditGrid::contextRequested, this, &MarkupRulesGrid::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &MarkupRulesGrid::onPopupClicked);
}

// May be called again: the columns are dropped first and the old fitting is replaced.
void MarkupRulesGrid::setUpGrid()
{
    m_grid->setColumnCount(0);
    const std::pair<const char16_t *, int> defaults[] = {{u"Место реализации", 150}, {u"Наценка, %", 50}, {u"Цена", 50}};
    const QString keys[] = {u"nam01"_s, u"nac01"_s, u"prc01"_s};
    QList<int> stored;
    for (int col = ColPointOfSale; col <= ColPrice; ++col) {
        // The fallback 0 tells a width missing from the settings apart from a stored one. Only
        // stored widths are handed to keep() below; the others start from the defaults.
        const int width = m_settings.cardColumnWidth(kCardGrid, col, 0);
        if (width > 0)
            stored.append(col);
        m_grid->addColumn(keys[col - 1], QString::fromUtf16(defaults[col - 1].first),
                          width > 0 ? width : defaults[col - 1].second);
    }
    // A product has at most one rule per point of sale: room for all of them (and a new line),
    // within reason.
    const auto points = m_rules.pointOfSaleCount();
    // Four points give 5 rows and twelve give 8; no points, or a failed count, give the minimum of
    // 3.
    const int rows = std::clamp((points ? *points : 0) + 1, 3, 8);
    delete m_fitting;
    m_fitting = new ColumnFitting(m_grid, rows);
    m_fitting->stretch(ColPointOfSale, 22);
    for (int col : std::as_const(stored))
        m_fitting->keep(col);
    updatePopupItems();
}

void MarkupRulesGrid::setReadOnly(bool readOnly)
{
    // The flag has to be set before updatePopupItems, which reads it.
    m_readOnly = readOnly;
    m_grid->setEditable(!readOnly);
    updatePopupItems();
}

// Has to run after a change of rows, selection or editing right, since the delete item depends on
// all three.
void MarkupRulesGrid::updatePopupItems()
{
    if (m_readOnly) {
        m_popup->setItemEnabled(ItemAdd, false);
        m_popup->setItemEnabled(ItemDelete, false);
        return;
    }
    m_popup->setItemEnabled(ItemAdd, true);
    m_popup->setItemEnabled(ItemDelete, m_grid->rows() > 0 && m_grid->selRow() > 0);
}

void MarkupRulesGrid::clear()
{
    m_grid->clearRows();
    m_pointOfSaleEditor->hide();
    m_markupEditor->hide();
    updatePopupItems();
}

// A failed read gives 0. The prices are then reckoned from 0, and a typed selling price is refused
// by typedMarkup instead of being stored as a wrong mark-up.
double MarkupRulesGrid::basePrice(int productCode)
{
    const auto base = markupBasePrice(m_prices, m_supplier(), productCode);
    return succeeded(base) ? *base : 0.0;
}

// Reads the base price once for all rows, refills the grid from the stored rules and puts the
// selection back. A failed read of the rules leaves the grid empty, like a product without rules.
void MarkupRulesGrid::showMarkupRules(int productCode)
{
    const double base = basePrice(productCode);
    // Remembered before the rows are resized, as the selection is to be restored afterwards.
    const int selectedRow = m_grid->selRow();
    const int selectedCol = m_grid->selCol();
    const auto rules = m_rules.ofProduct(productCode);
    // The rows are refilled in place: a cell whose text stays is not repainted.
    m_pointOfSaleEditor->hide();
    m_markupEditor->hide();
    const bool any = succeeded(rules) && !rules->isEmpty();
    m_grid->resizeRows(any ? int(rules->size()) : 0);
    if (any) {
        int row = 0;
        for (const data::MarkupRule &r : std::as_const(*rules)) {
            // A rule without a mark-up shows an empty cell, and its price is the base itself; a
            // stored 0 shows as a number.
            const std::optional<double> markup = data::storedNumber(r.markup);
            ++row;
            m_grid->setCellText(row, ColPointOfSale, r.pointOfSaleName);
            m_grid->setCellText(row, ColMarkup, markup ? shell::formatAmount(*markup) : QString());
            m_grid->setCellText(row, ColPrice, shell::formatAmount(sellingPrice(base, markup)));
        }
        // After a deletion the remembered row may no longer exist, for example row 3 when two
        // rules are left; it is then not selected again.
        if (selectedRow > 0 && selectedCol > 0 && m_grid->rows() >= selectedRow)
            m_grid->selectCell(selectedRow, selectedCol);
    }
    m_fitting->fit();
    updatePopupItems();
}

// The new line exists only in the grid. The next showMarkupRules sizes the grid to the stored
// rules, so a line whose point was not chosen by then disappears.
void MarkupRulesGrid::addMarkupRule()
{
    if (m_productCode() < 0)
        return;
    const auto points = m_rules.pointOfSaleCount();
    if (!succeeded(points))
        return;
    // Lines not yet stored count too: with three points, two rules and one new line, a further
    // line is refused.
    if (m_grid->rows() >= *points) {
        platform::showMessage(programTitle(), u"Все точки реализации уже использованы"_s);
        return;
    }
    const int row = m_grid->addRow();
    m_grid->selectCell(row, ColPointOfSale);
    updatePopupItems();
}

void MarkupRulesGrid::deleteMarkupRule()
{
    const int row = m_grid->selRow();
    const int code = m_productCode();
    if (m_grid->rows() == 0 || row == 0 || code < 0)
        return;
    // The rule is found by the name in the cell, since a row carries no ID. The grid is read again
    // only if a rule was really removed.
    const auto removed = m_rules.remove(code, m_grid->cellText(row, ColPointOfSale));
    if (succeeded(removed) && *removed)
        showMarkupRules(code);
}

void MarkupRulesGrid::onEditRequested(int row, int col, bool *cancel)
{
    const int code = m_productCode();
    if (code < 0) {
        *cancel = true;
        return;
    }
    // Mark-up and price share one text editor, which starts with the text of the cell;
    // onEditEnding tells them apart by the column.
    if (col != ColPointOfSale) {
        m_markupEditor->setText(m_grid->cellText(row, col));
        m_grid->placeEditor(m_markupEditor, row, col);
        return;
    }
    // Without a free point there is nothing to change to, so the edit is cancelled.
    const auto free = m_rules.pointsWithoutRule(code);
    if (!succeeded(free) || free->isEmpty()) {
        *cancel = true;
        return;
    }
    // List and IDs are cleared and filled in step, because onEditEnding uses the chosen index to
    // find the ID.
    m_pointOfSaleEditor->clear();
    m_listedPointIds.clear();
    for (const data::PointOfSale &p : std::as_const(*free)) {
        m_pointOfSaleEditor->addItem(p.name);
        m_listedPointIds.append(p.id);
    }
    m_pointOfSaleEditor->setCurrentIndex(-1);
    // The line's own point of sale comes last, chosen.
    const QString shown = m_grid->cellText(row, col);
    const auto own = m_rules.pointOfSaleNamed(shown);
    if (!succeeded(own)) {
        *cancel = true;
        return;
    }
    // The line's own point already has a rule and is therefore missing from the free ones. With
    // free points 4 and 7 and own point 2, the IDs are 4, 7, 2 and the last is chosen; picking the
    // second entry moves the rule from 2 to 7.
    if (*own) {
        m_pointOfSaleEditor->addItem(shown);
        m_listedPointIds.append(**own);
        m_pointOfSaleEditor->setCurrentIndex(m_pointOfSaleEditor->count() - 1);
        m_currentPointOfSale = **own;
    } else {
        // No existing point stands behind the line, as with a newly added one; passing -1 on to
        // setPointOfSale asks for a new rule.
        m_currentPointOfSale = -1;
        if (!shown.isEmpty())
            platform::showMessage(programTitle(), u"Не обнаружена текущая точка реализации"_s);
    }
    m_grid->placeEditor(m_pointOfSaleEditor, row, col);
}

void MarkupRulesGrid::onEditEnding(int row, int col)
{
    if (col == ColPointOfSale) {
        const int index = m_pointOfSaleEditor->currentIndex();
        // Without a valid choice nothing is stored and the cell keeps its text.
        if (index < 0 || index >= m_listedPointIds.size())
            return;
        m_grid->setCellText(row, col, m_pointOfSaleEditor->currentText());
        // The 0.0 is not stored: with a point ID given, storeMarkupRule does not use the mark-up.
        storeMarkupRule(m_listedPointIds.at(index), 0.0);
        return;
    }

    const MarkupEntry entry = col == ColPrice ? MarkupEntry::SellingPrice : MarkupEntry::Percent;
    // The base matters only for a typed selling price, so a typed percentage saves the price
    // lookup.
    const double base = entry == MarkupEntry::SellingPrice ? basePrice(m_productCode()) : 0.0;
    const auto markup = typedMarkup(m_markupEditor->text(), entry, base);
    if (!markup) {
        platform::showMessage(programTitle(), markup.error().text, platform::Icon::Warning);
        return;
    }
    // The point is looked up from this row's name, because m_currentPointOfSale may still belong
    // to another line whose point was edited earlier.
    const auto point = m_rules.pointOfSaleNamed(m_grid->cellText(row, ColPointOfSale));
    if (!succeeded(point))
        return;
    if (!*point) {
        platform::showMessage(programTitle(), u"Ошибка определения точки реализации"_s);
        return;
    }
    m_currentPointOfSale = **point;
    storeMarkupRule(std::nullopt, *markup);
}

// The caller must have set m_currentPointOfSale to the edited line's point. A given newPointId
// selects the move to another point; without it the mark-up is stored.
void MarkupRulesGrid::storeMarkupRule(std::optional<int> newPointId, double markup)
{
    const int code = m_productCode();
    if (code < 0)
        return;
    const QDate today = QDate::currentDate();
    const shell::Status stored = newPointId ? m_rules.setPointOfSale(code, m_currentPointOfSale, *newPointId, today)
                                            : m_rules.setMarkup(code, m_currentPointOfSale, markup, today);
    succeeded(stored);
    // Runs after a failed store as well, so that the grid goes back to what is stored instead of
    // keeping the typed entry.
    showMarkupRules(code);
}

void MarkupRulesGrid::onPopup(const QPoint &pos, bool)
{
    if (m_readOnly || !m_grid->isEnabled() || m_productCode() < 0)
        return;
    // Brings the items up to date just before the menu opens, whatever changed since the last
    // selection.
    updatePopupItems();
    m_popup->showAt(pos);
}

void MarkupRulesGrid::onPopupClicked(int number)
{
    switch (number) {
    case ItemAdd:
        addMarkupRule();
        break;
    case ItemDelete: {
        const int row = m_grid->selRow();
        if (row == 0)
            return;
        const QString text = u"Удалить правило реализации для '"_s + m_grid->cellText(row, ColPointOfSale) + u"' ?"_s;
        // The question is asked here because deleteMarkupRule itself does not ask; the Delete key
        // in the grid calls it directly.
        if (platform::askToDelete(programTitle(), text))
            deleteMarkupRule();
        break;
    }
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

} // namespace catalogue

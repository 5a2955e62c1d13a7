/*
 * Keeps the mark-up rules of one product in an editable grid whose cells are edited through one
 * combo box and one line edit. An edit runs from onEditRequested, which fills and places the
 * editor, through onEditEnding, which turns the entry into a point of sale or a mark-up, to
 * Nac_Name_Rec, which stores it and reloads the rows with Show_Nac. The rows carry no IDs, so a
 * rule is found again by the name in its first column. m_currentReal carries the ID of the rule's
 * present point of sale into the store step.
 */
#include "catalogue/NacGrid.h"

#include "catalogue/NacRules.h"
#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/Numbers.h"
#include "shell/Settings.h"
#include "shell/widgets/CharFilter.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Columns count from 1, in the order in which Form_SGR adds them; the width settings ncl1 to ncl3
// use the same numbers.
enum Col { ColName = 1, ColNac, ColPrice };

// A typed number: empty text is 0; nothing when it is not a number.
std::optional<double> typedNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

NacGrid::NacGrid(QWidget *host, std::function<int()> productCode, std::function<int()> supplier)
    : QObject(host), m_code(std::move(productCode)), m_supplier(std::move(supplier)),
      m_grid(new widgets::EditGrid(host))
{
    m_grid->setObjectName(u"sgrNac"_s);
    m_grid->setEditable(true);
    m_grid->setToolTip(u"список правил наценки для разных мест реализации"_s);

    m_cbo = new QComboBox(m_grid->viewport());
    m_cbo->setObjectName(u"cboNacReal"_s);
    m_cbo->hide();
    m_txt = new QLineEdit(m_grid->viewport());
    m_txt->setObjectName(u"txtNac"_s);
    m_txt->hide();
    // The filter limits which characters can be typed, not their order, so onEditEnding still has
    // to parse the text. The minus is let through because a mark-up may be negative.
    new widgets::CharFilter(m_txt, widgets::acceptsOnly(u"-0123456789,"_s));
    // Enter with no entry of the list chosen does nothing.
    m_grid->attachEditor(m_cbo, [this] { return m_cbo->currentIndex() >= 0; });
    m_grid->attachEditor(m_txt);

    m_popup = new widgets::PopupMenu(m_grid, u"cPNac"_s);
    applyCardPopupLook(*m_popup);
    m_popup->addItem(u"&Добавить"_s, QString(), 1);
    m_popup->addItem(u"&Удалить"_s, QString(), 2);

    connect(m_grid, &widgets::EditGrid::editRequested, this, &NacGrid::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &NacGrid::onEditEnding);
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] {
        m_cbo->hide();
        m_txt->hide();
    });
    // Widths are saved under "ncl" plus the column number, the keys Form_SGR reads back: column 2
    // goes to ncl2.
    connect(m_grid, &widgets::EditGrid::columnWidthChanged, this, [](int col, int width) {
        shell::Param_SaveIn(productsSection(), u"ncl"_s + QString::number(col), width);
    });
    // The list runs by column number, so its entry 0 holds the position of column 1.
    connect(m_grid, &widgets::EditGrid::columnOrderChanged, this, [this] {
        QList<int> positions;
        for (int c = 1; c <= m_grid->cols(); ++c)
            positions.append(m_grid->colPosition(c));
        shell::SaveColOrder(productsSection(), m_grid->objectName(), positions);
    });
    // Row 0 means that no row is selected. Choosing the first cell gives the delete keys and the
    // menu a row to act on.
    connect(m_grid, &widgets::EditGrid::gotFocus, this, [this] {
        if (m_grid->rows() > 0 && m_grid->selRow() == 0)
            m_grid->selectCell(1, 1);
    });
    // The keys delete at once; the question is asked only on the menu path, in onPopupClicked.
    connect(m_grid, &widgets::EditGrid::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            Nac_Del();
    });
    connect(m_grid, &widgets::EditGrid::contextRequested, this, &NacGrid::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &NacGrid::onPopupClicked);
}

// Drops the old columns first, so that a repeated call does not double them. The order of the
// calls must match Col, because cells are read and written by column number.
void NacGrid::Form_SGR()
{
    m_grid->setColumnCount(0);
    m_grid->addColumn(u"nam01"_s, u"Место реализации"_s, intSetting(productsSection(), u"ncl1"_s, 150));
    m_grid->addColumn(u"nac01"_s, u"Наценка, %"_s, intSetting(productsSection(), u"ncl2"_s, 50));
    m_grid->addColumn(u"prc01"_s, u"Цена"_s, intSetting(productsSection(), u"ncl3"_s, 50));
}

// The editors are children of the viewport and not part of any row, so removing the rows would
// leave an open one standing over the empty grid.
void NacGrid::clear()
{
    m_grid->clearRows();
    m_cbo->hide();
    m_txt->hide();
}

// Asks both callbacks on each call, so a price typed later is converted with the supplier selected
// at that moment.
double NacGrid::basePrice() const
{
    return nacBasePrice(m_supplier(), m_code());
}

// Rebuilds the rows from the database. The selection is read before clear() removes the rows and
// is put back by position, not by rule.
void NacGrid::Show_Nac(int productCode)
{
    const double b = nacBasePrice(m_supplier(), productCode);
    const int selRow = m_grid->selRow();
    const int selCol = m_grid->selCol();
    const QList<NacRuleView> rules = nacRulesOf(productCode);
    clear();
    if (rules.isEmpty())
        return;
    for (const NacRuleView &r : rules) {
        const int row = m_grid->addRow();
        m_grid->setCellText(row, ColName, r.realName);
        // A rule without a mark-up gets a blank cell and sells at the base price, while a stored 0
        // is shown as a number. With base 200 and mark-up 15 the price cell shows 230.
        m_grid->setCellText(row, ColNac, r.nac ? shell::formatAmount(*r.nac) : QString());
        m_grid->setCellText(row, ColPrice, shell::formatAmount(sellingPrice(b, r.nac)));
    }
    // After the last of three rows is deleted, the old row 3 exceeds the 2 rows left and nothing
    // is selected again.
    if (selRow > 0 && selCol > 0 && m_grid->rows() >= selRow)
        m_grid->selectCell(selRow, selCol);
}

// Adds a blank line to the grid only. The rule is stored once a point of sale is chosen in it; a
// reload before that drops the line.
void NacGrid::Nac_Add()
{
    if (m_code() < 0)
        return;
    // Blank lines count too: with 3 points of sale and 3 lines, no fourth line is added.
    if (m_grid->rows() >= realCount()) {
        platform::showMessage(programTitle(), u"Все точки реализации уже использованы"_s);
        return;
    }
    const int row = m_grid->addRow();
    m_grid->selectCell(row, ColName);
}

void NacGrid::Nac_Del()
{
    const int row = m_grid->selRow();
    const int code = m_code();
    if (m_grid->rows() == 0 || row == 0 || code < 0)
        return;
    // The shown name is the only link to the rule. When no point of sale bears it, nothing is
    // deleted and the line stays.
    const std::optional<int> real = realIdByName(m_grid->cellText(row, ColName));
    if (!real)
        return;
    deleteNacRule(code, *real);
    Show_Nac(code);
}

// Prepares the editor for the cell, or refuses the edit through `cancel`. The name column offers
// the points of sale still free for the product, followed by the line's own one, which the query
// for free ones leaves out because it has a rule.
void NacGrid::onEditRequested(int row, int col, bool *cancel)
{
    const int code = m_code();
    if (code < 0) {
        *cancel = true;
        return;
    }
    if (col == ColName) {
        const QList<NamedId> free = freeRealsFor(code);
        // With every point of sale in use there is nothing to change to, so even a line that has a
        // name cannot be opened here.
        if (free.isEmpty()) {
            *cancel = true;
            return;
        }
        m_cbo->clear();
        // Entry i of the combo box stands for m_listIds[i]; both are cleared and filled together,
        // or the wrong ID would be stored.
        m_listIds.clear();
        for (const NamedId &r : free) {
            m_cbo->addItem(r.name);
            m_listIds.append(r.id);
        }
        // Nothing is chosen in advance for a new line, so Enter has no effect until the user picks
        // an entry.
        m_cbo->setCurrentIndex(-1);
        const QString shown = m_grid->cellText(row, col);
        if (const std::optional<int> own = realIdByName(shown)) {
            m_cbo->addItem(shown);
            m_listIds.append(*own);
            m_cbo->setCurrentIndex(m_cbo->count() - 1);
            m_currentReal = *own;
        } else {
            // With -1 storeNacRule looks for a rule of no point of sale, finds none and appends a
            // new one.
            m_currentReal = -1;
            if (!shown.isEmpty())
                platform::showMessage(programTitle(), u"Не обнаружена текущая точка реализации"_s);
        }
        m_grid->placeEditor(m_cbo, row, col);
        return;
    }
    m_txt->setText(m_grid->cellText(row, col));
    m_grid->placeEditor(m_txt, row, col);
}

// Stores what the editor holds. A return before Nac_Name_Rec leaves the stored rule as it was.
void NacGrid::onEditEnding(int row, int col)
{
    if (col == ColName) {
        const int index = m_cbo->currentIndex();
        if (index < 0 || index >= m_listIds.size())
            return;
        m_grid->setCellText(row, col, m_cbo->currentText());
        Nac_Name_Rec(m_listIds.at(index), std::nullopt);
        return;
    }

    // Cleared text counts as 0, so emptying the mark-up cell stores a mark-up of 0 and not a
    // missing one.
    const std::optional<double> typed = typedNumber(m_txt->text());
    if (!typed) {
        platform::showMessage(programTitle(), u"Введено неверное число"_s, platform::Icon::Warning);
        return;
    }
    double nac = *typed;
    // Only mark-ups are stored, so a typed price is first converted: with base 200, a price of 250
    // becomes mark-up 25.
    if (col == ColPrice) {
        const std::optional<double> m = markupForPrice(*typed, basePrice());
        if (!m) {
            platform::showMessage(programTitle(),
                                  u"Цена поставки равна 0: продажную цену нельзя пересчитать в наценку. Введите наценку."_s,
                                  platform::Icon::Warning);
            return;
        }
        nac = *m;
    }
    // A line needs its point of sale before it can take a number, since the rule is looked up by
    // it.
    const std::optional<int> real = realIdByName(m_grid->cellText(row, ColName));
    if (!real) {
        platform::showMessage(programTitle(), u"Ошибка определения точки реализации"_s);
        return;
    }
    // Set anew here because the value left by an earlier edit of a name may belong to another
    // line.
    m_currentReal = *real;
    Nac_Name_Rec(std::nullopt, nac);
}

// Callers pass either a new point of sale or a mark-up. The rows are reloaded whether or not
// storing succeeded, so the grid goes back to what the database holds.
void NacGrid::Nac_Name_Rec(std::optional<int> newRealId, std::optional<double> nac)
{
    const int code = m_code();
    if (code < 0)
        return;
    storeNacRule(code, m_currentReal, newRealId, nac);
    Show_Nac(code);
}

void NacGrid::onPopup(const QPoint &pos, bool)
{
    if (!m_grid->isEnabled() || m_code() < 0)
        return;
    // Item 2 deletes the selected rule and is offered only while a row is selected.
    m_popup->setItemEnabled(2, m_grid->rows() > 0 && m_grid->selRow() > 0);
    m_popup->showAt(pos);
}

void NacGrid::onPopupClicked(int number)
{
    // The numbers are those given to addItem in the constructor.
    switch (number) {
    case 1:
        Nac_Add();
        break;
    case 2: {
        const int row = m_grid->selRow();
        if (row == 0)
            return;
        const QString text = u"Удалить правило реализации для '"_s + m_grid->cellText(row, ColName) + u"' ?"_s;
        if (platform::askYesNo(programTitle(), text))
            Nac_Del();
        break;
    }
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

} // namespace catalogue

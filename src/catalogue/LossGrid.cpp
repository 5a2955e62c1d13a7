/*
 * Shows a product's processing-loss variants in a grid and lets the user add, delete, edit and
 * choose a default among them. The data belongs to the caller and is fetched through m_loss on
 * each use, so a null result makes the actions do nothing. Each change is made on that data first
 * and then stored at once; when storing fails, the data is put back from a copy taken beforehand.
 * Form_SGR has to build the columns before Show_Meh fills the rows. Seasonal data allows only its
 * values to be edited.
 */
#include "catalogue/LossGrid.h"

#include "catalogue/ProductStore.h"
#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/Helpers.h"
#include "shell/Numbers.h"
#include "shell/Settings.h"
#include "shell/widgets/CharFilter.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QLineEdit>
#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Counted from 1 as EditGrid does; Qt's own header calls count from 0 and need one less.
enum Col { ColName = 1, ColValue };

QString lossTitle()
{
    return u"Механическая обработка"_s;
}

} // namespace

LossGrid::LossGrid(QWidget *host, std::function<LossData *()> loss, std::function<int()> productCode)
    : QObject(host), m_loss(std::move(loss)), m_code(std::move(productCode)), m_grid(new widgets::EditGrid(host))
{
    m_grid->setObjectName(u"sgrMeh"_s);
    m_grid->setEditable(true);
    m_grid->setToolTip(u"список вариантов потерь при механической обработке продукта"_s);

    m_txt = new QLineEdit(m_grid->viewport());
    m_txt->setObjectName(u"txtMeh"_s);
    m_txt->hide();
    // Names take any text; values only the numeric keys.
    m_filter = new widgets::CharFilter(m_txt, [this](int code) { return !m_numericEdit || shell::IsNumKey(code); });
    m_grid->attachEditor(m_txt);

    m_popup = new widgets::PopupMenu(m_grid, u"cPMeh"_s);
    applyCardPopupLook(*m_popup);
    m_popup->addItem(u"&Добавить"_s, u"Добавление механической обработки"_s, 1);
    m_popup->addItem(u"&Удалить"_s, u"Удаление механической обработки"_s, 2);
    m_popup->addItem(u"&По-умолчанию"_s, u"Установка механической обработки по-умолчанию"_s, 3);

    connect(m_grid, &widgets::EditGrid::editRequested, this, &LossGrid::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &LossGrid::onEditEnding);
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] { m_txt->hide(); });
    connect(m_grid, &widgets::EditGrid::columnWidthChanged, this, [](int col, int width) {
        // Column 1 is stored under "pcl1", the key Form_SGR reads the width back from.
        shell::Param_SaveIn(productsSection(), u"pcl"_s + QString::number(col), width);
    });
    connect(m_grid, &widgets::EditGrid::gotFocus, this, [this] {
        // Gives keyboard users a current line; the delete and default actions do nothing while
        // selRow() is 0.
        if (m_grid->rows() > 0 && m_grid->selRow() == 0)
            m_grid->selectCell(1, 1);
    });
    connect(m_grid, &widgets::EditGrid::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
        // m_loss() is tested separately because seasonal() is also false when there is no data.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && m_loss() && !seasonal())
            Del_Meh_Obr();
    });
    connect(m_grid, &widgets::EditGrid::contextRequested, this, &LossGrid::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &LossGrid::onPopupClicked);
}

bool LossGrid::yieldMode()
{
    // A setting that is absent counts as "True" and gives retention mode; any other text gives
    // yield mode.
    return shell::Param_Get(shell::SectionCalc, u"boolProcUseInBase"_s, u"True"_s) != u"True"_s;
}

void LossGrid::Form_SGR()
{
    // Dropping the old columns first lets this be called again without appending a second pair.
    m_grid->setColumnCount(0);
    m_grid->addColumn(u"nam01"_s, u"Обработка"_s, intSetting(productsSection(), u"pcl1"_s, 150));
    m_grid->addColumn(u"pot01"_s, yieldMode() ? u"Выход, г"_s : u"Сохранность"_s,
                      intSetting(productsSection(), u"pcl2"_s, 50));
}

bool LossGrid::seasonal() const
{
    const LossData *d = m_loss();
    return d && d->seasonal;
}

void LossGrid::clear()
{
    // Rows and m_lines are emptied together, since the edit handlers use grid row r as m_lines[r -
    // 1].
    m_grid->clearRows();
    m_lines.clear();
    m_txt->hide();
}

void LossGrid::Show_Meh()
{
    clear();
    const LossData *d = m_loss();
    if (!d)
        return;
    // Read once per fill, so that the caption and all the values follow the same mode even if the
    // setting changed after Form_SGR.
    const bool yield = yieldMode();
    if (QTableWidgetItem *header = m_grid->horizontalHeaderItem(ColValue - 1))
        header->setText(yield ? u"Выход, г"_s : u"Сохранность"_s);
    m_lines = lossLines(*d);
    for (const LossLine &line : std::as_const(m_lines)) {
        const int row = m_grid->addRow();
        m_grid->setCellText(row, ColName, line.name);
        m_grid->setCellText(row, ColValue, lossDisplayText(line.value, yield));
    }
}

bool LossGrid::store()
{
    const LossData *d = m_loss();
    const int code = m_code();
    // A missing product (negative code) reports false just like a failed write, so callers restore
    // their copy in both cases. Code 0 is accepted.
    return d && code >= 0 && storeLoss(code, *d);
}

void LossGrid::Meh_Obr_Add()
{
    LossData *d = m_loss();
    if (!d || d->seasonal)
        return;
    if (m_grid->rows() >= kLossSlots) {
        platform::showMessage(lossTitle(), u"Максимально может быть 12 вариантов.\nУдалите предыдующие варианты"_s,
                              platform::Icon::Information);
        return;
    }
    // A copy of the whole structure, so undoing does not depend on which fields the change
    // touches.
    const LossData before = *d;
    if (addLossVariant(*d) != LossChange::Done)
        return;
    if (!store()) {
        *d = before;
        return;
    }
    Show_Meh();
    // Show_Meh rebuilt the rows, so the selection has to be set anew; the last line is taken.
    m_grid->selectCell(m_grid->rows(), ColName);
    m_grid->setFocus();
}

void LossGrid::Del_Meh_Obr()
{
    LossData *d = m_loss();
    if (!d || d->seasonal)
        return;
    // Asked before the selection, so the user gets this message even with no line selected.
    if (showsOnlyStandard(*d)) {
        platform::showMessage(lossTitle(), u"Удалить единственную обработку невозможно\n"_s, platform::Icon::Information);
        return;
    }
    const int line = m_grid->selRow();
    if (line == 0)
        return;
    const LossData before = *d;
    int select = 1;
    deleteLossVariant(*d, line, &select);
    if (!store()) {
        *d = before;
        return;
    }
    Show_Meh();
    // The line proposed by deleteLossVariant may lie past the shortened list: 4 with 3 rows left
    // becomes 3.
    m_grid->selectCell(std::min(select, m_grid->rows()), ColName);
    m_grid->setFocus();
}

void LossGrid::Def_Meh_Obr()
{
    LossData *d = m_loss();
    const int line = m_grid->selRow();
    if (!d || d->seasonal || line == 0)
        return;
    const LossData before = *d;
    setDefaultLossVariant(*d, line);
    if (!store())
        *d = before;
    m_grid->setFocus();
}

void LossGrid::onEditRequested(int row, int col, bool *cancel)
{
    const LossData *d = m_loss();
    // Without a product code the edit could not be stored, so it is refused before the editor
    // opens.
    if (!d || row > m_lines.size() || m_code() < 0) {
        *cancel = true;
        return;
    }
    // Month names and the standard line's name are not the user's to change.
    if (col == ColName && (d->seasonal || m_lines.at(row - 1).slot == 0)) {
        *cancel = true;
        return;
    }
    m_numericEdit = col == ColValue;
    m_txt->setText(m_grid->cellText(row, col));
    m_grid->placeEditor(m_txt, row, col);
}

void LossGrid::onEditEnding(int row, int col)
{
    LossData *d = m_loss();
    if (!d || row > m_lines.size())
        return;
    const LossLine &line = m_lines.at(row - 1);
    const QString text = m_txt->text();
    const LossData before = *d;

    if (col == ColName) {
        if (text.trimmed().isEmpty()) {
            platform::showMessage(lossTitle(), u"Название обработки не может быть пустым"_s, platform::Icon::Information);
            return;
        }
        // Slot 0 is the standard line and has no entry in the arrays; slot 3 is names[2]. Slot 0
        // cannot get here, because onEditRequested cancels editing its name.
        d->names[line.slot - 1] = text;
        m_lines[row - 1].name = text;
    } else {
        const bool yield = yieldMode();
        const std::optional<double> v = lossFromTyped(text, yield);
        if (!v) {
            // lossFromTyped gives no reason for a refusal, so the text is parsed again just to
            // pick the message. In yield mode a refused "0" or empty text gets the message about
            // zero, "abc" the one about a wrong number.
            bool isNumber = text.trimmed().isEmpty();
            if (!isNumber)
                shell::parseNumber(text, &isNumber);
            if (yield && isNumber)
                platform::showMessage(lossTitle(), u"Выход не может быть равен 0"_s, platform::Icon::Information);
            else
                platform::showMessage(programTitle(), u"Введено неверное число"_s, platform::Icon::Warning);
            return;
        }
        // The standard line keeps its value in `out`, the other slots theirs in `values`.
        if (line.slot == 0)
            d->out = *v;
        else
            d->values[line.slot - 1] = *v;
        m_lines[row - 1].value = *v;
    }
    if (!store()) {
        *d = before;
        return;
    }
    // Reached only after a successful store; a refused entry has returned before this.
    m_grid->setCellText(row, col, text);
}

void LossGrid::onPopup(const QPoint &pos, bool)
{
    const LossData *d = m_loss();
    if (!d || d->seasonal || !m_grid->isEnabled())
        return;
    const bool onlyStandard = showsOnlyStandard(*d);
    // 2 and 3 are the numbers given to addItem for deleting and setting the default; both need a
    // variant besides the standard line. Adding stays enabled, and Meh_Obr_Add itself reports a
    // full list.
    m_popup->setItemEnabled(2, !onlyStandard);
    m_popup->setItemEnabled(3, !onlyStandard);
    m_popup->showAt(pos);
}

void LossGrid::onPopupClicked(int number)
{
    switch (number) {
    case 1:
        Meh_Obr_Add();
        break;
    case 2:
        Del_Meh_Obr();
        // Del_Meh_Obr sets the focus only after a successful delete; this covers its early
        // returns.
        m_grid->setFocus();
        break;
    case 3:
        Def_Meh_Obr();
        m_grid->setFocus();
        break;
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

} // namespace catalogue

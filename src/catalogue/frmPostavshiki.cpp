/*
 * Shows the suppliers in an editable grid and writes each change to the supplier store as it is
 * made. Every filled row carries its supplier's id in the ID column, and editing and deletion read
 * the id back from there, so no separate list is kept beside the grid. Edits pass through one line
 * edit shared by the cells: a request fills and places it, the end of the edit stores its text,
 * and the closing signal hides it.
 */
#include "catalogue/frmPostavshiki.h"

#include "catalogue/SupplierStore.h"
#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/Settings.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Columns count from 1 and follow the order of the addColumn calls in the constructor; changing
// one without the other would put names, comments and ids in the wrong columns.
enum Col { ColName = 1, ColComment, ColId };

QString section()
{
    return u"Поставщики"_s;
}

} // namespace

frmPostavshiki::frmPostavshiki(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"frmPostavshiki"_s);
    setWindowTitle(section());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(440, 300);

    m_grid = new widgets::EditGrid(this);
    m_grid->setObjectName(u"sgrPostav"_s);
    m_grid->setEditable(true);
    m_txt = new QLineEdit(m_grid->viewport());
    m_txt->setObjectName(u"txtPostav"_s);
    m_txt->hide();
    m_grid->attachEditor(m_txt);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(m_grid);

    // Columns, and the display positions kept in the settings.
    m_grid->addColumn(u"colName"_s, u"Название"_s, intSetting(section(), u"col1"_s, 200));
    m_grid->addColumn(u"colComm"_s, u"Комментарий"_s, intSetting(section(), u"col2"_s, 200));
    m_grid->addColumn(u"colID"_s, u"ID"_s, 50, false);
    m_grid->setColPosition(ColName, intSetting(section(), u"Col1Order"_s, 1));
    m_grid->setColPosition(ColComment, intSetting(section(), u"Col2Order"_s, 1));

    m_popup = new widgets::PopupMenu(m_grid, u"cPPostav"_s);
    const QString ui = u"UserInterface"_s;
    m_popup->setOfficeXpStyle(trueSetting(ui, u"OfficeXpStyle"_s, u"True"_s));
    m_popup->setGradientHighlight(trueSetting(ui, u"GradientHighlight"_s, u"False"_s));
    m_popup->setButtonHighlight(trueSetting(ui, u"ButtonHighlight"_s, u"False"_s));
    m_popup->setHeaderStyle(intSetting(ui, u"HeaderStyle"_s, 1));
    m_popup->addItem(u"&Добавить"_s, QString(), 1);
    m_popup->addItem(u"&Удалить"_s, QString(), 2);

    connect(m_grid, &widgets::EditGrid::contextRequested, this, &frmPostavshiki::onPopup);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &frmPostavshiki::onPopupClicked);
    connect(m_grid, &widgets::EditGrid::editRequested, this, &frmPostavshiki::onEditRequested);
    connect(m_grid, &widgets::EditGrid::editEnding, this, &frmPostavshiki::onEditEnding);
    connect(m_grid, &widgets::EditGrid::editOver, this, [this] { m_txt->hide(); });

    Load_Data();
}

void frmPostavshiki::Load_Data()
{
    const QList<SupplierRow> rows = suppliersAll();
    if (rows.isEmpty())
        return;
    m_grid->clearRows();
    for (const SupplierRow &s : rows) {
        const int row = m_grid->addRow();
        m_grid->setCellText(row, ColName, s.name);
        m_grid->setCellText(row, ColComment, s.comment);
        m_grid->setCellText(row, ColId, QString::number(s.id));
    }
}

void frmPostavshiki::addSupplier()
{
    // The qualifier picks the store's function; the bare name would find this method instead.
    const std::optional<int> id = catalogue::addSupplier();
    if (!id)
        return;
    const int row = m_grid->addRow();
    m_grid->setCellText(row, ColId, QString::number(*id));
    m_grid->selectCell(row, ColName);
    // The new supplier's name is typed at once.
    if (isVisible())
        m_grid->requestEdit(row, ColName);
}

// Row 0 means that nothing is selected. The row is removed only after the store has deleted the
// supplier, so a refusal leaves the grid as it was.
void frmPostavshiki::deleteSupplier()
{
    const int row = m_grid->selRow();
    if (row == 0)
        return;
    const QString text = u"Удалить поставщика '"_s + m_grid->cellText(row, ColName) + u"'?"_s;
    if (!platform::askYesNo(section(), text))
        return;
    if (catalogue::deleteSupplier(m_grid->cellText(row, ColId).toInt()))
        m_grid->removeRowAt(row);
}

void frmPostavshiki::onPopup(const QPoint &pos, bool byKey)
{
    // From the keyboard the menu needs a selected row; by mouse it opens without one too, with
    // deletion disabled, so that a first supplier can be added.
    const bool selected = m_grid->selRow() > 0;
    if (byKey && !selected)
        return;
    m_popup->setItemEnabled(2, selected);
    m_popup->showAt(pos);
}

void frmPostavshiki::onPopupClicked(int number)
{
    if (number == 1)
        addSupplier();
    else if (number == 2)
        deleteSupplier();
}

void frmPostavshiki::onEditRequested(int row, int col, bool *cancel)
{
    // The ID column is refused, since its text is the key by which the other handlers find the
    // supplier.
    if (col != ColName && col != ColComment) {
        *cancel = true;
        return;
    }
    m_txt->setText(m_grid->cellText(row, col));
    m_grid->placeEditor(m_txt, row, col);
}

void frmPostavshiki::onEditEnding(int row, int col)
{
    const QString text = m_txt->text();
    // The cell takes the new text only when the store accepts it. The flag tells comment from
    // name: an edit in column 2 passes true, one in column 1 false.
    if (catalogue::storeSupplierText(m_grid->cellText(row, ColId).toInt(), col == ColComment, text))
        m_grid->setCellText(row, col, text);
}

} // namespace catalogue

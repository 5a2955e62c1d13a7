/*
 * Shows the points of sale in a list and lets the user add, rename and delete them by button,
 * double click or key. List entry i stands for stored position i + 1, and that position, not an
 * ID, is what goes to the helper functions. Each change is therefore made in the repository first
 * and shown in the list only when it succeeded, which keeps the two in step. New names pass
 * through nameIsFree before they are stored.
 */
#include "catalogue/PointsOfSaleWindow.h"

#include "catalogue/PointOfSalePositions.h"
#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/widgets/CloseOnEscape.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString title()
{
    return u"Точки реализации"_s;
}

} // namespace

PointsOfSaleWindow::PointsOfSaleWindow(data::PointOfSaleRepository &pointsOfSale, QWidget *parent)
    : QWidget(parent), m_pointsOfSale(pointsOfSale)
{
    setObjectName(u"fReal"_s);
    setWindowTitle(u"Точки реализации"_s);
    // The window deletes itself when closed; the repository is held by reference and must outlive
    // it.
    setAttribute(Qt::WA_DeleteOnClose);

    m_addButton = squareButton(this, u"cmdAdd"_s, u"+"_s, u"Добавить новую позицию"_s, u"list-add"_s);
    m_deleteButton = squareButton(this, u"cmdDel"_s, u"-"_s, u"Удалить выделенное"_s, u"list-remove"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstReal"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    connect(m_addButton, &QToolButton::clicked, this, &PointsOfSaleWindow::addPointOfSale);
    connect(m_deleteButton, &QToolButton::clicked, this, &PointsOfSaleWindow::deleteSelected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { renameSelected(); });
    // Key events go to the list while it has the focus, so the window has to watch them there to
    // handle Insert, Delete and Backspace.
    m_list->installEventFilter(this);

    // Opening: one entry per row, the first one selected.
    const auto entries = pointOfSaleEntries(m_pointsOfSale);
    // When the entries cannot be read, the window still opens, with an empty list.
    if (succeeded(entries))
        m_list->addItems(*entries);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    widgets::closeOnEscape(this);

    // Opens wide enough for the longest name and high enough for every point of sale (within
    // reason), with room for a few more.
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = std::max(widest, m_list->sizeHintForIndex(m_list->model()->index(i, 0)).width());
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    // sizeHintForRow gives -1 for an empty list; the font height then supplies a usable row
    // height.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height() + 4);
    // 2 points of sale give 8 rows, 10 give 13, and 30 stop at 16 and scroll.
    const int rows = std::clamp(m_list->count() + 3, 8, 16);
    m_list->setMinimumSize(160, 3 * rowHeight);
    const int frame = 2 * m_list->frameWidth();
    resize(std::max(260, widest + frame + scrollBar + 2 * layout->contentsMargins().left() + 8),
           layout->contentsMargins().top() + m_addButton->height() + layout->spacing() + rows * rowHeight + frame
               + layout->contentsMargins().bottom());
}

// Gives the 0-based row, or -1 when nothing is selected; callers add 1 to get the stored position.
int PointsOfSaleWindow::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

// Disabling the buttons is not enough, because double clicks and keys reach the same methods; each
// of these tests m_readOnly itself.
void PointsOfSaleWindow::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_addButton->setEnabled(!readOnly);
    m_deleteButton->setEnabled(!readOnly);
}

void PointsOfSaleWindow::renameSelected()
{
    const int i = selectedEntry();
    if (m_readOnly || i < 0)
        return;
    QListWidgetItem *item = m_list->item(i);
    const std::optional<QString> answer
        = platform::dialogs().input(title(), u"Введите новое название:"_s, item->text());
    // The entry's own position is left out of the comparison, so changing only the letter case of
    // a name is accepted.
    if (!answer || !nameIsFree(*answer, i + 1))
        return;
    // The check ignores blanks around the name, so they are removed before storing as well.
    const QString name = answer->trimmed();
    const auto renamed = renamePointOfSaleAt(m_pointsOfSale, i + 1, name);
    // A false result means that no row stood at that position; the entry then keeps its old text.
    if (succeeded(renamed) && *renamed)
        item->setText(name);
}

void PointsOfSaleWindow::addPointOfSale()
{
    if (m_readOnly)
        return;
    const std::optional<QString> answer
        = platform::dialogs().input(u"Меню"_s, u"Введите наименование:"_s, u"точка реализации"_s);
    // Position 0 stands for a point of sale not yet stored, so the name is compared with all
    // existing ones.
    if (!answer || !nameIsFree(*answer, 0))
        return;
    const QString name = answer->trimmed();
    if (!succeeded(m_pointsOfSale.add(name)))
        return;
    m_list->addItem(name);
    m_list->setCurrentRow(m_list->count() - 1, QItemSelectionModel::ClearAndSelect);
}

// Gives true only for a usable name. Otherwise, a failed check included, the callers simply stop;
// an empty or taken name is explained to the user here.
bool PointsOfSaleWindow::nameIsFree(const QString &name, int position)
{
    const auto check = checkPointOfSaleName(m_pointsOfSale, name, position);
    if (!succeeded(check))
        return false;
    switch (*check) {
    case NameCheck::Free:
        return true;
    case NameCheck::Empty:
        platform::showMessage(title(), u"Название точки реализации не может быть пустым"_s, platform::Icon::Warning);
        break;
    case NameCheck::Taken:
        platform::showMessage(title(), u"Точка реализации «"_s + name.trimmed() + u"» уже есть"_s,
                              platform::Icon::Warning);
        break;
    }
    return false;
}

void PointsOfSaleWindow::deleteSelected()
{
    const int i = selectedEntry();
    if (m_readOnly || i < 0)
        return;
    const QString text = u"Удалить - '"_s + m_list->item(i)->text() + u"' ?"_s;
    if (!platform::askToDelete(programTitle(), text))
        return;
    const auto removed = removePointOfSaleAt(m_pointsOfSale, i + 1);
    // takeItem hands the item over to the caller, so it has to be deleted here. The entries below
    // move up by one: after entry 3 of 5 goes, the former entry 4 stands for position 3.
    if (succeeded(removed) && *removed)
        delete m_list->takeItem(i);
}

// Acts when the key is released. A handled key returns true and goes no further; Delete or
// Backspace without a selection passes on to the base class like other events.
bool PointsOfSaleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            addPointOfSale();
            return true;
        }
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && selectedEntry() >= 0) {
            deleteSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace catalogue

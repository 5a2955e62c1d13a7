/*
 * Popup list over the product card that filters as the user types and reports at most one choice
 * back to the card. eventFilter intercepts the list's keys and edits m_search; search then
 * rebuilds the lines through showEntries, and m_shown maps each line back to an index in
 * m_entries. Every way of choosing ends in choose, which sets m_done before it closes the window,
 * so that closeEvent does not choose again. abandon sets the same flag to close without a choice.
 */
#include "catalogue/ProductPicker.h"

#include "catalogue/PickerEntries.h"
#include "catalogue/ProductCardWindow.h"
#include "catalogue/ProductSearch.h"
#include "shell/widgets/LongListBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

ProductPicker::ProductPicker(ProductCardWindow *card, const PickerEntries &entries)
    : QWidget(card, Qt::Popup), m_card(card), m_entries(entries.entries()), m_byName(entries.byName())
{
    setObjectName(u"cboProd"_s);
    // The picker deletes itself once it is closed, so a pointer to it must not be used after
    // choose or abandon.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstProd"_s);
    m_list->setToolTip(u"Список продуктов, имеющихся в системе"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_searchLabel = new QLabel(this);
    m_searchLabel->setObjectName(u"lblSearch"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_searchLabel);
    resize(320, 260);

    // Every line is one text of one font: one height for all, so the list never measures twenty
    // thousand entries.
    m_list->setUniformItemSizes(true);
    // There is no search text yet: all entries are listed in name order with none selected, and
    // m_lowerCase stays empty until something is typed.
    showEntries(false);
    fitWidthToEntries();

    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { chooseSelected(); });
}

void ProductPicker::fitWidthToEntries()
{
    // Wide enough for the longest names, within reason.
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (const QString &entry : widgets::longestTexts(m_entries))
        widest = std::max(widest, metrics.horizontalAdvance(entry));
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    // The text needs the frame on both sides, the scroll bar and a little slack as well. A widest
    // name of 400 with a frame of 1 and a scroll bar of 16 gives 426; a name of 700 is cut to the
    // limit of 640.
    const int wanted = widest + 2 * m_list->frameWidth() + scrollBar + 8;
    resize(std::clamp(wanted, 320, 640), 260);
}

int ProductPicker::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

int ProductPicker::positionAt(int line) const
{
    // The line number is not the position, because lines are sorted and filtered. A line that
    // stands for entry 6 of m_entries gives position 7.
    return line >= 0 && line < m_shown.size() ? m_shown.at(line) + 1 : 0;
}

void ProductPicker::selectEntry(int i)
{
    if (i < 0 || i >= m_list->count())
        return;
    m_list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->item(i));
}

void ProductPicker::showEntries(bool selectFirst)
{
    // Done once, at the first search: the entries do not change after construction, so equal sizes
    // mean the copy is ready. With an empty search text matchingEntries does not read the copy at
    // all.
    if (!m_search.isEmpty() && m_lowerCase.size() != m_entries.size()) {
        m_lowerCase.reserve(m_entries.size());
        for (const QString &e : std::as_const(m_entries))
            m_lowerCase.append(e.toLower());
    }
    m_shown = matchingEntries(m_lowerCase, m_byName, m_search);
    QStringList lines;
    lines.reserve(m_shown.size());
    for (int i : std::as_const(m_shown))
        lines.append(m_entries.at(i));
    m_list->clear();
    m_list->addItems(lines);
    if (selectFirst)
        selectEntry(0);
    else {
        // With nothing selected selectedEntry gives -1, which closeEvent turns into the first
        // product and chooseSelected ignores.
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
}

void ProductPicker::search()
{
    showEntries(true);
    m_searchLabel->setText(m_shown.isEmpty() && !m_search.isEmpty() ? m_search + u" — не найдено"_s : m_search);
}

void ProductPicker::chooseSelected()
{
    const int i = selectedEntry();
    // When the search has left no lines, Enter does nothing and the picker stays open.
    if (i >= 0)
        choose(positionAt(i));
}

void ProductPicker::choose(int p)
{
    if (m_done)
        return;
    // Must be set before close(), whose closeEvent would otherwise make a second choice.
    m_done = true;
    // m_card is a QPointer, so it is null if the card has been destroyed meanwhile.
    if (m_card)
        m_card->chooseProductPosition(p);
    close();
}

void ProductPicker::abandon()
{
    m_done = true;
    m_card = nullptr;
    close();
}

bool ProductPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::ShortcutOverride) {
        // Esc, Enter and typing are the picker's, not the card's keys.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Accepting the override makes Qt deliver the key to the list as an ordinary KeyPress
        // instead of firing a shortcut. Shift does not count as a modifier here, so capitals are
        // still typed into the search.
        if (plain) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // A list that gets the focus back starts over: the old search is dropped and all entries
        // return, none selected.
        if (!m_search.isEmpty()) {
            m_search.clear();
            showEntries(false);
        }
        m_searchLabel->clear();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseSelected();
            return true;
        case Qt::Key_Escape:
            // Esc works in two steps: the first press clears the search, the next one chooses
            // position 1. That is the first product in the card's order, not the top line of the
            // sorted list.
            if (m_search.isEmpty()) {
                choose(1);
            } else {
                m_search.clear();
                search();
            }
            return true;
        case Qt::Key_Backspace:
            if (!m_search.isEmpty()) {
                m_search.chop(1);
                search();
            }
            return true;
        case Qt::Key_Delete:
            if (!m_search.isEmpty()) {
                m_search.clear();
                search();
            }
            return true;
        default:
            break;
        }
        // Catches the delete character when it arrives as text under some other key code; it
        // clears the search just as Key_Delete does.
        if (text == u"\x7f"_s) {
            if (!m_search.isEmpty()) {
                m_search.clear();
                search();
            }
            return true;
        }
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && !text.isEmpty() && text.at(0).isPrint()) {
            // Only the label shows the capital first letter; matching ignores case, so the result
            // is the same.
            m_search += m_search.isEmpty() ? text.toUpper() : text;
            search();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductPicker::closeEvent(QCloseEvent *event)
{
    // Leaving the picker (a click outside it) chooses what is selected, or the first product.
    if (!m_done) {
        const int i = selectedEntry();
        // The event is left accepted, so the close under way goes on once the choice is made.
        choose(i >= 0 ? positionAt(i) : 1);
        return;
    }
    QWidget::closeEvent(event);
}

void ProductPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Typing works only while the list has the focus, since the event filter sits on the list and
    // not on the popup.
    m_list->setFocus(Qt::PopupFocusReason);
}

} // namespace catalogue

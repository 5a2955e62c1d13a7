/*
 * Runs a table with 1-based cells on top of Qt's 0-based one and leads one edit at a time from
 * request to end. A double click, F2 or a typed character arrives at requestEdit, which marks the
 * cell and emits editRequested, whose handler can show an editor through placeEditor. Editors
 * registered with attachEditor have their keys and focus losses watched by eventFilter, which
 * calls endEdit or cancelEdit. m_editRow tells whether an edit is running, and m_finishing keeps
 * the signals and focus changes of an ending from ending the edit a second time.
 */
#include "shell/widgets/EditGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace widgets {

// One registered editor with its acceptance check. The QPointer turns null when the editor is
// destroyed, so loops over m_attached test it before use.
struct EditGrid::Attached
{
    QPointer<QWidget> editor;
    std::function<bool(EditEnd)> accept;
};

namespace {

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

EditGrid::EditGrid(QWidget *parent) : QTableWidget(parent)
{
    // Qt's own cell editors stay off, because every edit here goes through requestEdit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // addColumn and setColWidth raise m_settingWidth while they work, so widths set by the
        // program are not reported back as changes. The header counts from 0, hence the added one.
        if (!m_settingWidth && !horizontalHeader()->isSectionHidden(logical))
            emit columnWidthChanged(logical + 1, newSize);
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int, int) {
        emit columnOrderChanged();
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
        if (row != prevRow || col != prevCol)
            emit selectionMoved();
    });
}

EditGrid::~EditGrid()
{
    // Only the records made by attachEditor are freed; the editors themselves are not deleted
    // here.
    qDeleteAll(m_attached);
}

// Appends at the end, so a key's index in m_keys equals the logical column, whatever order the
// headers are dragged into. Rows already present get empty items in the new column.
int EditGrid::addColumn(const QString &key, const QString &caption, int width, bool visible)
{
    const int col = columnCount();
    m_settingWidth = true;
    insertColumn(col);
    auto *header = new QTableWidgetItem(caption);
    setHorizontalHeaderItem(col, header);
    setColumnWidth(col, width);
    setColumnHidden(col, !visible);
    m_settingWidth = false;
    m_keys.append(key);
    for (int r = 0; r < rowCount(); ++r)
        setCellText(r + 1, col + 1, QString());
    return col + 1;
}

int EditGrid::columnByKey(const QString &key) const
{
    // indexOf gives -1 for an unknown key, which the added one turns into 0, the "none" value.
    return int(m_keys.indexOf(key)) + 1;
}

QString EditGrid::columnKey(int col) const
{
    return col >= 1 && col <= m_keys.size() ? m_keys.at(col - 1) : QString();
}

int EditGrid::colWidth(int col) const
{
    return columnWidth(col - 1);
}

void EditGrid::setColWidth(int col, int width)
{
    m_settingWidth = true;
    setColumnWidth(col - 1, width);
    m_settingWidth = false;
}

int EditGrid::colPosition(int col) const
{
    return horizontalHeader()->visualIndex(col - 1) + 1;
}

// Works on display positions: when column 3 is shown third, position 1 becomes moveSection(2, 0).
// Numbers out of range are ignored.
void EditGrid::setColPosition(int col, int position)
{
    if (col < 1 || col > columnCount() || position < 1 || position > columnCount())
        return;
    QHeaderView *h = horizontalHeader();
    // With the header's signals blocked, a move made by the program does not emit
    // columnOrderChanged.
    const QSignalBlocker block(h);
    h->moveSection(h->visualIndex(col - 1), position - 1);
}

void EditGrid::clearRows()
{
    // The edit is dropped while its row still exists; otherwise m_editRow would go on naming a row
    // that is gone.
    cancelEdit();
    setRowCount(0);
}

void EditGrid::resizeRows(int rows)
{
    cancelEdit();
    setRowCount(std::max(rows, 0));
}

int EditGrid::addRow()
{
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c)
        setCellText(row + 1, c + 1, QString());
    return row + 1;
}

void EditGrid::removeRowAt(int row)
{
    if (row < 1 || row > rowCount())
        return;
    if (m_editRow == row)
        cancelEdit();
    removeRow(row - 1);
}

QString EditGrid::cellText(int row, int col) const
{
    const QTableWidgetItem *it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void EditGrid::setCellText(int row, int col, const QString &text)
{
    if (row < 1 || row > rowCount() || col < 1 || col > columnCount())
        return;
    QTableWidgetItem *it = item(row - 1, col - 1);
    if (!it) {
        it = new QTableWidgetItem();
        // ItemIsEditable is left out, since the text is changed through setCellText and not by the
        // table's own editors.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row - 1, col - 1, it);
    }
    it->setText(text);
}

int EditGrid::selRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int EditGrid::selCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void EditGrid::selectCell(int row, int col)
{
    if (row < 1 || col < 1 || row > rowCount() || col > columnCount()) {
        setCurrentIndex(QModelIndex());
        clearSelection();
        return;
    }
    setCurrentCell(row - 1, col - 1);
}

int EditGrid::selectedCount() const
{
    return int(selectedIndexes().size());
}

QRect EditGrid::cellBounds(int row, int col) const
{
    if (row < 1 || col < 1 || row > rowCount() || col > columnCount())
        return QRect();
    const QRect r = visualRect(model()->index(row - 1, col - 1));
    // visualRect counts from the viewport, which starts below the header; adding the viewport's
    // position gives the grid's own coordinates.
    return r.translated(viewport()->pos());
}

// Returns false while another edit is running, so a caller has to end or cancel that one first.
// The cell is made current before the signal goes out.
bool EditGrid::requestEdit(int row, int col)
{
    if (!m_editable || !isEnabled() || isEditing())
        return false;
    if (row < 1 || col < 1 || row > rowCount() || col > columnCount())
        return false;
    if (selRow() != row || selCol() != col)
        selectCell(row, col);
    // Set before the signal, so that its handler already finds isEditing() true and the cell in
    // editRow() and editCol(). A refusal resets both to 0.
    m_editRow = row;
    m_editCol = col;
    bool cancel = false;
    emit editRequested(row, col, &cancel);
    if (cancel) {
        m_editRow = m_editCol = 0;
        return false;
    }
    return true;
}

void EditGrid::endEdit()
{
    if (!isEditing() || m_finishing)
        return;
    m_finishing = true;
    // Asked before the signals, because hiding the editor in editOver takes its focus away. The
    // grid takes the focus only if the editor still had it, so a click on another control leaves
    // the focus there.
    const bool editorHadFocus = editorHasFocus();
    const int row = m_editRow;
    const int col = m_editCol;
    emit editEnding(row, col);
    // Cleared between the two signals: during editEnding the cell can still be read from editRow()
    // and editCol(), while during editOver isEditing() is already false.
    m_editRow = m_editCol = 0;
    emit editOver();
    m_finishing = false;
    if (editorHadFocus)
        setFocus(Qt::OtherFocusReason);
}

// Closes the edit as endEdit does but without editEnding, so no handler is told to store the
// value. A call made while an edit is already being closed does nothing.
void EditGrid::cancelEdit()
{
    if (!isEditing() || m_finishing)
        return;
    m_finishing = true;
    const bool editorHadFocus = editorHasFocus();
    m_editRow = m_editCol = 0;
    emit editOver();
    m_finishing = false;
    if (editorHadFocus)
        setFocus(Qt::OtherFocusReason);
}

// Focus in a child of an editor counts as well, such as the inner line edit of a combo box.
bool EditGrid::editorHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    for (const Attached *a : m_attached) {
        if (a->editor && (a->editor == focus || a->editor->isAncestorOf(focus)))
            return true;
    }
    return false;
}

// An empty `accept` means that the edit may always end. The record stays in m_attached until the
// grid is destroyed, even if the editor goes earlier.
void EditGrid::attachEditor(QWidget *editor, std::function<bool(EditEnd)> accept)
{
    if (!editor)
        return;
    auto *a = new Attached{editor, std::move(accept)};
    m_attached.append(a);
    editor->installEventFilter(this);
    // A combo box that can be typed into gets its keys in the inner line edit.
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

void EditGrid::placeEditor(QWidget *editor, int row, int col, int extra)
{
    const QRect cell = cellBounds(row, col);
    if (!editor || cell.isEmpty())
        return;
    QWidget *parent = editor->parentWidget();
    // The editor's parent may be a widget other than the grid, so the corner travels through
    // global coordinates into the parent's.
    const QPoint topLeft = parent ? parent->mapFromGlobal(mapToGlobal(cell.topLeft())) : cell.topLeft();
    // With `extra` 2, a cell 20 pixels high gives 22; a combo box whose hint is 26 gets 26, so
    // that it is not squeezed.
    int height = cell.height() + extra;
    if (qobject_cast<QComboBox *>(editor))
        height = std::max(height, editor->sizeHint().height());
    editor->setGeometry(QRect(topLeft, QSize(cell.width() + extra, height)));
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    // With everything selected, the first character typed replaces the old value; keyPressEvent
    // counts on this.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
}

void EditGrid::setPreferredSize(const QSize &size)
{
    if (size == m_preferredSize)
        return;
    m_preferredSize = size;
    // Makes the layout ask for sizeHint again; without it the new size would not be noticed.
    updateGeometry();
}

QSize EditGrid::sizeHint() const
{
    return m_preferredSize.isValid() ? m_preferredSize : QTableWidget::sizeHint();
}

bool EditGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The owner is the record whose editor is the watched widget or contains it. Without an owner
    // or a running edit, the event passes on to the table.
    const Attached *owner = nullptr;
    for (const Attached *a : m_attached) {
        if (a->editor && (a->editor == watched || a->editor->isAncestorOf(qobject_cast<QWidget *>(watched)))) {
            owner = a;
            break;
        }
    }
    if (!owner || !isEditing())
        return QTableWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnterKey(key->key())) {
            if (!owner->accept || owner->accept(EditEnd::Enter))
                endEdit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancelEdit();
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Enter and Esc belong to the editor, not to a default button or a shortcut.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnterKey(key->key()) || key->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // branch above then handles.
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a popup, such as a combo box's list, or switching to another window does not end
        // the edit. m_finishing covers the focus loss that hiding the editor causes.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_finishing) {
            // By now focusWidget() names the new holder, so focus moving between parts of the same
            // editor keeps the edit going.
            QWidget *focus = QApplication::focusWidget();
            const bool stillInside = focus && owner->editor
                                     && (focus == owner->editor || owner->editor->isAncestorOf(focus));
            // An edit left for another cell or control is stored, as Enter would, when it may be.
            if (!stillInside) {
                if (!owner->accept || owner->accept(EditEnd::FocusLost))
                    endEdit();
                else
                    cancelEdit();
            }
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void EditGrid::keyPressEvent(QKeyEvent *event)
{
    emit keyPressed(event->key(), event->modifiers());
    if (m_editable && !isEditing() && selRow() > 0) {
        if (event->key() == Qt::Key_F2) {
            requestEdit(selRow(), selCol());
            return;
        }
        const QString text = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Enter and Tab carry control characters, which are not printable, and so go on to the
        // table. A blank is printable and starts an edit; Shift is allowed.
        if (plain && !text.isEmpty() && text.at(0).isPrint()) {
            if (requestEdit(selRow(), selCol())) {
                // The typed character goes to the editor, replacing its selected text.
                if (QWidget *target = QApplication::focusWidget(); target && target != this) {
                    // This relies on the editRequested handler having focused an editor; if the
                    // focus is still on the grid, the character is dropped.
                    QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), text);
                    QApplication::sendEvent(target, &copy);
                }
            }
            // Also reached when the edit was refused, so the character never falls through to the
            // table's keyboard search.
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void EditGrid::keyReleaseEvent(QKeyEvent *event)
{
    emit keyReleased(event->key(), event->modifiers());
    if (event->key() == Qt::Key_Menu) {
        // The grid's own popup answers; the window's must not open as well.
        if (!event->isAutoRepeat())
            emit contextRequested(mapToGlobal(QPoint(0, 0)), true);
        event->accept();
        return;
    }
    QTableWidget::keyReleaseEvent(event);
}

void EditGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    // Mouse events count from the viewport; the sum is in the grid's coordinates, the same as
    // those of cellBounds.
    const QPoint pos = event->position().toPoint() + viewport()->pos();
    emit mouseReleased(event->button(), pos);
    if (event->button() == Qt::RightButton)
        emit contextRequested(event->globalPosition().toPoint(), false);
}

void EditGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // indexAt expects viewport coordinates, so nothing is added here. A double click beyond the
    // cells gives an invalid index and starts no edit.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid())
        requestEdit(i.row() + 1, i.column() + 1);
}

void EditGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    emit gotFocus();
}

} // namespace widgets

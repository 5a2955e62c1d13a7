#pragma once
// The editable grid the windows share. Rows and columns are 1-based, 0 means "none".
//
// Editing follows one protocol: the user asks for an edit (double click, F2 or a typed
// character on a cell of an editable grid); the grid raises editRequested, whose handler may
// refuse it; otherwise the window shows its own editor over the cell (placeEditor). Enter in
// an attached editor, or the focus going elsewhere (a click on another cell or control), calls
// endEdit(), which raises editEnding (the window stores the value) and then editOver (the window
// hides its editor); Esc calls cancelEdit(), which raises only editOver. Each edit ends or is
// cancelled exactly once.

#include <QTableWidget>

#include <functional>

namespace widgets {

// How an edit is being ended: by Enter, or by the focus going elsewhere.
enum class EditEnd { Enter, FocusLost };

class EditGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit EditGrid(QWidget *parent = nullptr);
    ~EditGrid() override;

    // Columns.
    int addColumn(const QString &key, const QString &caption, int width, bool visible = true);
    int columnByKey(const QString &key) const; // 0 when absent
    QString columnKey(int col) const;
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int colPosition(int col) const; // display position, 1-based
    void setColPosition(int col, int position);

    // Rows and cells.
    void clearRows();
    // Sets the number of rows; the rows kept keep their cells, so that refilling a grid with
    // the same texts repaints nothing.
    void resizeRows(int rows);
    int addRow(); // the new row's number
    void removeRowAt(int row);
    int rows() const { return rowCount(); }
    int cols() const { return columnCount(); }
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString &text);

    // Selection (the current cell).
    int selRow() const;
    int selCol() const;
    void selectCell(int row, int col); // 0, 0 clears the selection
    int selectedCount() const;

    // Bounds of a cell in the grid's own coordinates (empty when out of range).
    QRect cellBounds(int row, int col) const;

    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }

    // The edit in progress; 0, 0 when none.
    bool isEditing() const { return m_editRow > 0; }
    int editRow() const { return m_editRow; }
    int editCol() const { return m_editCol; }

    // Asks for an edit of a cell as the user would; true when an edit started.
    bool requestEdit(int row, int col);
    void endEdit();
    void cancelEdit();

    // Makes `editor` (a child of the grid's window) end the edit on Enter or when it loses the
    // focus, and cancel it on Esc. `accept` may refuse to end it: a refused Enter is swallowed
    // (the edit goes on), a refused loss of the focus cancels the edit.
    void attachEditor(QWidget *editor, std::function<bool(EditEnd)> accept = {});
    // Puts `editor` over the cell (widened by `extra` pixels), shows it and focuses it.
    void placeEditor(QWidget *editor, int row, int col, int extra = 2);

    // The size the grid asks of its window's layout (an invalid size: the table's own).
    void setPreferredSize(const QSize &size);
    QSize sizeHint() const override;

signals:
    void columnWidthChanged(int col, int width);
    void columnOrderChanged();
    void selectionMoved();
    void gotFocus();
    void editRequested(int row, int col, bool *cancel);
    void editEnding(int row, int col);
    void editOver();
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button, const QPoint &pos);
    // Right button released over the grid (at the pointer) or the context-menu key released
    // (at the grid's top-left corner); global coordinates.
    void contextRequested(const QPoint &globalPos, bool byKey);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Attached;
    bool editorHasFocus() const;

    QStringList m_keys;
    QSize m_preferredSize;
    bool m_editable = false;
    bool m_settingWidth = false;
    bool m_finishing = false;
    int m_editRow = 0;
    int m_editCol = 0;
    QList<Attached *> m_attached;
};

} // namespace widgets

#pragma once
// The suppliers window (frmPostavshiki, "Поставщики"): the suppliers with their comments; a
// supplier added or deleted through the grid's popup, its name and comment typed into the grid
// and stored when the edit ends. A supplier always has a name: a new line is stored once its name
// is typed, and goes again when the edit is left without one. A supplier is deleted with its
// deliveries. A click on a column's caption sorts the lines by it; Esc closes the window.

#include <QWidget>

class QLineEdit;

namespace data {
class DataStore;
}

namespace shell {
class SettingsStore;
}

namespace widgets {
class EditGrid;
class PopupMenu;
enum class EditEnd;
} // namespace widgets

namespace catalogue {

class ColumnFitting;

class SuppliersWindow : public QWidget
{
    Q_OBJECT
public:
    SuppliersWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent = nullptr);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QLineEdit *editor() const { return m_editor; }

    void loadSuppliers();
    void addSupplier();
    void deleteSupplier();
    // Sorts the lines by column `col` (1-based), in the order the caption shows; a second click
    // on the same caption turns the order round. Nothing while a line is being edited or added.
    void sortBy(int col);

private:
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    // Enter in the editor: an empty name is refused, the edit goes on; leaving it without a name
    // drops the edit.
    bool acceptsTyped(widgets::EditEnd how);
    void dropUnstoredLine();
    void updatePopupItems();

    data::DataStore &m_store;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_editor = nullptr;
    ColumnFitting *m_fitting = nullptr;
    bool m_mayEdit = true;
    int m_unstoredRow = 0; // the new line until its name is stored
    int m_sortColumn = 0;  // 0: stored order
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace catalogue

#pragma once
// The suppliers window (frmPostavshiki, "Поставщики"): the suppliers with their comments; a
// supplier added or deleted through the grid's popup, its name and comment typed into the grid
// and stored when the edit ends. A supplier always has a name: a new line is stored once its name
// is typed, and goes again when the edit is left without one. A supplier is deleted with its
// deliveries.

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
} // namespace widgets

namespace catalogue {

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

private:
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    // Enter in the editor: an empty name is refused, the edit goes on.
    bool acceptsTyped();
    void dropUnstoredLine();

    data::DataStore &m_store;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_editor = nullptr;
    int m_unstoredRow = 0; // the new line until its name is stored
};

} // namespace catalogue

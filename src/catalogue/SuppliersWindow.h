#pragma once
// The suppliers window (frmPostavshiki, "Поставщики"): the suppliers with their comments; a
// supplier added or deleted through the grid's popup, its name and comment typed into the grid
// and stored when the edit ends.

#include <QWidget>

class QLineEdit;

namespace data {
class SupplierRepository;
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
    SuppliersWindow(data::SupplierRepository &suppliers, shell::SettingsStore &settings, QWidget *parent = nullptr);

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

    data::SupplierRepository &m_suppliers;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_editor = nullptr;
};

} // namespace catalogue

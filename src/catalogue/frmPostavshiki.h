#pragma once
// The suppliers window frmPostavshiki ("Поставщики"): the suppliers with their comments; a
// supplier added or deleted through the grid's popup, its name and comment typed into the grid
// and stored when the edit ends.

#include <QWidget>

class QLineEdit;

namespace widgets {
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class frmPostavshiki : public QWidget
{
    Q_OBJECT
public:
    explicit frmPostavshiki(QWidget *parent = nullptr);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QLineEdit *editor() const { return m_txt; }

    void Load_Data();
    void addSupplier();
    void deleteSupplier();

private:
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);

    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_txt = nullptr;
};

} // namespace catalogue

#pragma once
// The mark-up rules grid of the product card ("Правила &наценки", sgrNac): one line per point of
// sale with a rule for the product, its mark-up and the selling price it gives; points of sale
// chosen, mark-ups or selling prices typed, rules deleted, every change stored at once.

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace widgets {
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class NacGrid : public QObject
{
    Q_OBJECT
public:
    // `productCode`: the card's current product (-1 when none); `supplier`: the supplier of the
    // row selected in the price grid (0 when none).
    NacGrid(QWidget *host, std::function<int()> productCode, std::function<int()> supplier);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QComboBox *realEditor() const { return m_cbo; }
    QLineEdit *nacEditor() const { return m_txt; }

    void Form_SGR();
    void Show_Nac(int productCode);
    void clear();
    void Nac_Add();
    void Nac_Del();

private:
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    void Nac_Name_Rec(std::optional<int> newRealId, std::optional<double> nac);
    double basePrice() const;

    std::function<int()> m_code;
    std::function<int()> m_supplier;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QComboBox *m_cbo = nullptr;
    QLineEdit *m_txt = nullptr;
    // The edited line's point of sale (-1: none) and the IDs behind the list's entries.
    int m_currentReal = -1;
    QList<int> m_listIds;
};

} // namespace catalogue

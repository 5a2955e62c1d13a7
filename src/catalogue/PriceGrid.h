#pragma once
// The price rows grid of the product card ("&Цены"): the product's delivery rows, their price,
// mark-up and unit edited in place and stored at once (Rec_Postav), and delivery rows added and
// deleted through the grid's popup.

#include <QObject>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace widgets {
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class frmPostavka;

class PriceGrid : public QObject
{
    Q_OBJECT
public:
    // `productCode` gives the code in the card's hidden label (-1 when none).
    PriceGrid(QWidget *host, std::function<int()> productCode);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QLineEdit *priceEditor() const { return m_txt; }
    QComboBox *unitEditor() const { return m_cbo; }

    // Form_SGR: the eight columns with their widths from the settings.
    void Form_SGR();
    void Show_Price(int productCode);
    void clear();
    // Supplier (hidden column 6) of the selected row; 0 when none.
    int selectedSupplier() const;
    void Rec_Postav();

    // The delivery-row dialog while it is open.
    frmPostavka *deliveryDialog() const { return m_dialog; }
    void addDelivery();
    void deleteDelivery();

signals:
    // The mark-up grid depends on the selected row and on its price and mark-up.
    void baseChanged();
    // Show_Price found no rows: the mark-up grid stays empty as well.
    void noRows();

private:
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);

    std::function<int()> m_code;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_txt = nullptr;
    QComboBox *m_cbo = nullptr;
    frmPostavka *m_dialog = nullptr;
    int m_lastRow = 0;
};

} // namespace catalogue

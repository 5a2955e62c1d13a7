#pragma once
// The delivery price grid of the product card ("&Цены", sgrPrice): the product's delivery rows,
// the one that prices the product marked, their price, mark-up and unit edited in place and stored
// at once, one cell at a time, and delivery rows added and deleted through the grid's popup.

#include "catalogue/DeliveryRows.h"

#include <QObject>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace data {
class DeliveryRepository;
class SupplierRepository;
class UnitRepository;
} // namespace data

namespace shell {
class SettingsStore;
}

namespace widgets {
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class ColumnFitting;
class NewDeliveryDialog;

class DeliveryPriceGrid : public QObject
{
    Q_OBJECT
public:
    // `productCode` gives the card's current product (-1 when none), `productName` its name.
    DeliveryPriceGrid(QWidget *host, data::DeliveryRepository &deliveries, data::SupplierRepository &suppliers,
                      data::UnitRepository &units, shell::SettingsStore &settings, std::function<int()> productCode,
                      std::function<QString()> productName);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QLineEdit *numberEditor() const { return m_numberEditor; }
    QComboBox *unitEditor() const { return m_unitEditor; }

    // The eight columns with their widths from the settings.
    void setUpGrid();
    void showDeliveries(int productCode);
    void clear();
    // Without the right to edit: the rows are shown, nothing is edited, added or deleted.
    void setReadOnly(bool readOnly);
    // The supplier of the selected row (hidden column 6); 0 when none.
    int selectedSupplier() const;
    // The line of the delivery row the costing takes the price from; 0 when none.
    int pricingRow() const { return m_pricingRow; }

    // The new-delivery dialog while it is open.
    NewDeliveryDialog *deliveryDialog() const { return m_deliveryDialog; }
    void addDelivery();
    void deleteDelivery();

signals:
    // The mark-up rules depend on the selected row and on its price and mark-up.
    void baseChanged();
    // showDeliveries found no rows: the mark-up rules stay empty as well.
    void noRows();
    // The rows were read anew, or a price, mark-up or unit of one was stored.
    void rowsChanged();

private:
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    // Stores the cell of line `row`, column `col` into its delivery row and shows a failure;
    // nothing when the data layer failed.
    std::optional<DeliveryStored> storeCell(int row, int col, const QString &text);
    // Another user stored the row since it was shown: says so and shows the rows as stored now.
    void showChangedMeanwhile(int row, int col);
    // Selects column `col` of the line of delivery row `rowId`, when the grid shows it.
    void selectRowOf(int rowId, int col);
    // Bold with a tick and a tooltip for the row that prices the product, plain for the others.
    void markPricingRow(int row, bool prices);
    void updatePopupItems();
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);

    data::DeliveryRepository &m_deliveries;
    data::SupplierRepository &m_suppliers;
    data::UnitRepository &m_units;
    shell::SettingsStore &m_settings;
    std::function<int()> m_productCode;
    std::function<QString()> m_productName;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_numberEditor = nullptr;
    QComboBox *m_unitEditor = nullptr;
    NewDeliveryDialog *m_deliveryDialog = nullptr;
    ColumnFitting *m_fitting = nullptr;
    int m_lastRow = 0;
    int m_pricingRow = 0;
    QList<data::Delivery> m_seen; // each line's row as read, in line order
    bool m_readOnly = false;
};

} // namespace catalogue

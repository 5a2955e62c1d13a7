#pragma once
// A new delivery row of the current product: supplier, quantity, price of one unit, mark-up,
// delivery date and unit. Nothing is chosen for the user but the date and the unit of the
// product's last delivery; OK with a supplier, quantity, price or unit missing says which.
// OK raises `delivered` and closes; the price grid stores the row.

#include "data/DeliveryRepository.h"
#include "data/SupplierRepository.h"
#include "data/UnitRepository.h"

#include <QDialog>
#include <QList>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace catalogue {

class NewDeliveryDialog : public QDialog
{
    Q_OBJECT
public:
    // `unitId`: the unit chosen to begin with (the product's last delivery unit); none when empty.
    // `productName` names the product in the title.
    NewDeliveryDialog(const QList<data::Supplier> &suppliers, const QList<data::Unit> &units,
                      std::optional<int> unitId, const QString &productName = QString(), QWidget *parent = nullptr);

signals:
    // Everything but the product code, which the grid adds.
    void delivered(const data::NewDelivery &delivery);

private:
    void acceptEntry();
    void refuse(const QString &text, QWidget *field);

    QComboBox *m_supplierCombo = nullptr;
    QLineEdit *m_quantityBox = nullptr;
    QLineEdit *m_priceBox = nullptr;
    QLineEdit *m_markupBox = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    QComboBox *m_unitCombo = nullptr;
};

} // namespace catalogue

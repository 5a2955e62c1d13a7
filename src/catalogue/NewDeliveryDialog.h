#pragma once
// A new delivery row of the current product: supplier, quantity, price of one unit, mark-up,
// delivery date and unit. OK raises `delivered` and closes; the price grid stores the row.

#include "data/DeliveryRepository.h"
#include "data/SupplierRepository.h"
#include "data/UnitRepository.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace catalogue {

class NewDeliveryDialog : public QDialog
{
    Q_OBJECT
public:
    NewDeliveryDialog(const QList<data::Supplier> &suppliers, const QList<data::Unit> &units,
                      QWidget *parent = nullptr);

signals:
    // Everything but the product code, which the grid adds.
    void delivered(const data::NewDelivery &delivery);

private:
    void acceptEntry();

    QComboBox *m_supplierCombo = nullptr;
    QLineEdit *m_quantityBox = nullptr;
    QLineEdit *m_priceBox = nullptr;
    QLineEdit *m_markupBox = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    QComboBox *m_unitCombo = nullptr;
};

} // namespace catalogue

#pragma once
// A new delivery row of the current product: supplier, quantity, price of one unit, mark-up,
// delivery date and unit. OK raises `delivered` and closes; the price grid stores the row.

#include "catalogue/PriceRows.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace catalogue {

class frmPostavka : public QDialog
{
    Q_OBJECT
public:
    frmPostavka(const QList<NamedId> &suppliers, const QList<NamedId> &units, QWidget *parent = nullptr);

signals:
    void delivered(const catalogue::NewDelivery &d);

private:
    void onOk();

    QComboBox *m_supplier = nullptr;
    QLineEdit *m_kol = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_nac = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_unit = nullptr;
};

} // namespace catalogue

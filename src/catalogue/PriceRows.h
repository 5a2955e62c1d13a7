#pragma once
// Delivery price rows of a product as the price grid shows and stores them (main database,
// connection 1), the units of measure and the suppliers they name.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace catalogue {

struct PriceRowView
{
    QString supplierName; // l1 of the supplier
    QString kol;          // Kol as stored
    QString price;        // "0.00", empty for Null
    QString nac;          // "0.00", empty for Null
    QString date;         // as stored
    int supplierId = 0;   // ID_Sel
    int rowId = 0;        // ID
    QString unit;         // Pref of the unit
};

struct NamedId
{
    int id = 0;
    QString name;
};

// Show_Price's rows: the product's price rows whose supplier and unit exist, in stored order.
QList<PriceRowView> priceRowsOf(int productCode);

// Every unit (ID, Pref) in stored order.
QList<NamedId> unitsList();
// Every supplier (ID, l1) in stored order.
QList<NamedId> suppliersList();

enum class RecPostavResult { Stored, UnitKeyNotFound, RowNotFound, BadNumber, Failed };

// Rec_Postav without its messages: stores a grid row's quantity, price, mark-up, date and unit
// into price row `rowId`. Empty numbers are stored as 0.
RecPostavResult storePriceRow(int rowId, const QString &kol, const QString &price, const QString &nac,
                              const QString &date, const QString &unitPref);

struct NewDelivery
{
    int productCode = 0;
    int supplierId = 0;
    double kol = 0;
    double price = 0;
    double nac = 0;
    QDate date;
    int unitId = 0;
};
// A new delivery price row; its ID, nothing when it could not be stored.
std::optional<int> addDelivery(const NewDelivery &d);
bool deleteDelivery(int rowId);

} // namespace catalogue

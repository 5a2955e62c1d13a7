#include "catalogue/DeliveryRows.h"

#include "data/StoredValue.h"
#include "shell/Numbers.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString amountText(const QVariant &v)
{
    const auto n = data::storedNumber(v);
    return n ? shell::formatAmount(*n) : QString();
}

QString asStoredText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd.MM.yyyy"_s);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? shell::formatNumber(d) : v.toString();
}

// Empty text is 0; other text must be a number.
std::optional<double> numberOrZero(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

shell::Result<QList<DeliveryLine>> deliveryLines(data::DeliveryRepository &deliveries,
                                                 const data::SupplierRepository &suppliers,
                                                 const data::UnitRepository &units, int productCode)
{
    auto rows = deliveries.listedOfProduct(productCode, suppliers.tableName(), units.tableName());
    if (!rows)
        return rows.error();
    QList<DeliveryLine> lines;
    lines.reserve(rows->size());
    for (const data::ListedDelivery &r : std::as_const(*rows)) {
        DeliveryLine line;
        line.supplierName = r.supplierName;
        line.quantity = asStoredText(r.row.quantity);
        line.price = amountText(r.row.price);
        line.markup = amountText(r.row.markup);
        line.date = asStoredText(r.row.date);
        line.supplierId = r.row.supplierId;
        line.rowId = r.row.id;
        line.unit = r.unitShortName;
        lines.append(line);
    }
    return lines;
}

shell::Result<DeliveryStored> storeDeliveryCells(data::DeliveryRepository &deliveries, data::UnitRepository &units,
                                                 int rowId, const DeliveryCells &cells)
{
    // The unit by its short name, and the row it goes to: both must exist.
    auto unit = units.idByShortName(cells.unit);
    if (!unit)
        return unit.error();
    auto row = deliveries.find(rowId);
    if (!row)
        return row.error();
    if (!*unit || !*row)
        return DeliveryStored::UnitKeyNotFound;

    const auto quantity = numberOrZero(cells.quantity);
    const auto price = numberOrZero(cells.price);
    const auto markup = numberOrZero(cells.markup);
    if (!quantity || !price || !markup)
        return DeliveryStored::BadNumber;

    data::DeliveryEdit edit;
    edit.quantity = *quantity;
    edit.price = *price;
    edit.markup = *markup;
    edit.date = cells.date;
    edit.unitId = **unit;
    auto updated = deliveries.update(rowId, edit);
    if (!updated)
        return updated.error();
    return *updated ? DeliveryStored::Stored : DeliveryStored::RowNotFound;
}

} // namespace catalogue

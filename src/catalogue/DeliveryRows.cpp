/*
 * Turns a product's stored delivery rows into the texts of the price grid and writes one edited
 * cell back. Reading goes through listedOfProduct, which joins in supplier and unit names, and
 * each line carries the row as it was read. That copy comes back to storeDeliveryCell as `seen`,
 * so a write can be refused when the row has changed since. Failures of the data layer travel as
 * the Result's error, while refusals the user can act on are DeliveryStored values.
 */
#include "catalogue/DeliveryRows.h"

#include "catalogue/PricingDelivery.h"
#include "data/StoredValue.h"
#include "shell/Numbers.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// When storedNumber finds no number the text stays empty, so a missing price cannot be taken for a
// price of zero.
QString amountText(const QVariant &v)
{
    const auto n = data::storedNumber(v);
    return n ? shell::formatAmount(*n) : QString();
}

QString exactText(const QVariant &v)
{
    const auto n = data::storedNumber(v);
    return n ? shell::formatNumber(*n) : QString();
}

QString asStoredText(const QVariant &v)
{
    // Tested first, because a null variant of a numeric type would convert to 0 below and show as
    // a stored zero.
    if (v.isNull() || !v.isValid())
        return QString();
    // Text is returned before the number conversion, which would turn a stored "007" into 7.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    // QVariant's own text for a date is the ISO form, year first.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd.MM.yyyy"_s);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? shell::formatNumber(d) : v.toString();
}

// Empty text is 0; other text must be a number.
std::optional<double> numberOrZero(const QString &text)
{
    // Blanks alone count as empty too, so clearing a price cell stores 0 rather than being
    // refused.
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QString deletedSupplierName()
{
    return u"(удалён)"_s;
}

shell::Result<QList<DeliveryLine>> deliveryLines(data::DeliveryRepository &deliveries,
                                                 const data::SupplierRepository &suppliers,
                                                 const data::UnitRepository &units, int productCode)
{
    auto rows = deliveries.listedOfProduct(productCode, suppliers.tableName(), units.tableName());
    if (!rows)
        return rows.error();
    // Chosen once over the whole list; at most one line matches the index, and an index outside
    // the list marks none.
    const qsizetype pricing = pricingDeliveryIndex(*rows);
    QList<DeliveryLine> lines;
    lines.reserve(rows->size());
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const data::ListedDelivery &r = rows->at(i);
        DeliveryLine line;
        line.supplierName = r.supplierExists ? r.supplierName : deletedSupplierName();
        line.quantity = asStoredText(r.row.quantity);
        line.price = amountText(r.row.price);
        line.markup = amountText(r.row.markup);
        line.date = asStoredText(r.row.date);
        line.supplierId = r.row.supplierId;
        line.rowId = r.row.id;
        line.unit = r.unitShortName;
        line.exactPrice = exactText(r.row.price);
        line.exactMarkup = exactText(r.row.markup);
        line.prices = i == pricing;
        line.seen = r.row;
        lines.append(line);
    }
    return lines;
}

shell::Result<std::optional<int>> lastDeliveryUnit(data::DeliveryRepository &deliveries,
                                                   const data::SupplierRepository &suppliers,
                                                   const data::UnitRepository &units, int productCode)
{
    auto rows = deliveries.listedOfProduct(productCode, suppliers.tableName(), units.tableName());
    if (!rows)
        return rows.error();
    // Resolves to the overload that takes the rows already read, so this is no recursion.
    return lastDeliveryUnit(*rows);
}

shell::Result<DeliveryStored> storeDeliveryCell(data::DeliveryRepository &deliveries, data::UnitRepository &units,
                                                const data::Delivery &seen, data::DeliveryValue cell,
                                                const QString &text)
{
    QVariant value;
    if (cell == data::DeliveryValue::Unit) {
        auto unit = units.idByShortName(text);
        if (!unit)
            return unit.error();
        // Two levels: the Result tells whether the lookup worked, the optional inside it whether
        // such a unit exists.
        if (!*unit)
            return DeliveryStored::UnitKeyNotFound;
        value = **unit;
    } else {
        const auto number = numberOrZero(text);
        // Returns before anything is written: "abc" leaves the row untouched.
        if (!number)
            return DeliveryStored::BadNumber;
        value = *number;
    }
    auto stored = deliveries.setValueIfUnchanged(seen, cell, value);
    if (!stored)
        return stored.error();
    switch (*stored) {
    case data::RowEdit::Saved:
        return DeliveryStored::Stored;
    case data::RowEdit::ChangedMeanwhile:
        return DeliveryStored::ChangedMeanwhile;
    case data::RowEdit::Gone:
        break;
    }
    // A unit has nowhere to go without its row: the key error, as for a unit not found.
    return cell == data::DeliveryValue::Unit ? DeliveryStored::UnitKeyNotFound : DeliveryStored::RowNotFound;
}

} // namespace catalogue

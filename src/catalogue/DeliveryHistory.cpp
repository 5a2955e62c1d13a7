/*
 * Orders delivery rows by date and then by ID, and picks the newest one that a given day allows.
 * Each path goes through deliveryDate and isNewer, so comparing two rows and choosing from a list
 * agree. The repository overload reads the rows, passes a read error on, and leaves the choice to
 * the list overload.
 */
#include "catalogue/DeliveryHistory.h"

#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QDate deliveryDate(const data::Delivery &row)
{
    if (row.date.typeId() == QMetaType::QDate || row.date.typeId() == QMetaType::QDateTime)
        return row.date.toDate();
    return QDate::fromString(data::storedText(row.date).trimmed(), u"dd.MM.yyyy"_s);
}

namespace {

// An invalid date sorts before every valid one.
bool isNewer(const QDate &dateA, int idA, const QDate &dateB, int idB)
{
    // Two invalid dates are equal to each other, so between two undated rows the higher ID
    // decides.
    if (dateA.isValid() != dateB.isValid())
        return dateA.isValid();
    if (dateA != dateB)
        return dateA > dateB;
    return idA > idB;
}

} // namespace

bool isDeliveredBy(const data::Delivery &row, const QDate &day)
{
    const QDate date = deliveryDate(row);
    return !date.isValid() || date <= day;
}

bool isNewerDelivery(const data::Delivery &a, const data::Delivery &b)
{
    return isNewer(deliveryDate(a), a.id, deliveryDate(b), b.id);
}

std::optional<data::Delivery> deliveryAsOf(const QList<data::Delivery> &rows, std::optional<QDate> day)
{
    const data::Delivery *best = nullptr;
    QDate bestDate;
    for (const data::Delivery &row : rows) {
        const QDate date = deliveryDate(row);
        // An undated row passes any day limit, yet it wins only when no dated row qualifies: with
        // 05.03 and an undated row, day 04.03 gives the undated one.
        if (day && date.isValid() && date > *day)
            continue;
        if (!best || isNewer(date, row.id, bestDate, best->id)) {
            best = &row;
            bestDate = date;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<data::Delivery> currentDelivery(const QList<data::Delivery> &rows)
{
    return deliveryAsOf(rows);
}

shell::Result<std::optional<data::Delivery>> deliveryAsOf(data::DeliveryRepository &deliveries, int productCode,
                                                          int supplierId, std::optional<QDate> day)
{
    auto rows = deliveries.ofProduct(productCode, supplierId);
    if (!rows)
        return rows.error();
    return deliveryAsOf(*rows, day);
}

} // namespace catalogue

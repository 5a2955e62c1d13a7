#include "catalogue/PricingDelivery.h"

#include "data/StoredValue.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

qsizetype newestIndex(const QList<data::ListedDelivery> &rows,
                      const std::function<bool(const data::ListedDelivery &)> &counts)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (counts(rows.at(i)) && (best < 0 || isNewerDelivery(rows.at(i).row, rows.at(best).row)))
            best = i;
    }
    return best;
}

} // namespace

QDate deliveryDate(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QDate || stored.typeId() == QMetaType::QDateTime)
        return stored.toDate();
    const QString text = stored.toString().trimmed().section(u' ', 0, 0);
    for (const QString &format : {u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return QDate();
}

bool isNewerDelivery(const data::Delivery &a, const data::Delivery &b)
{
    const QDate da = deliveryDate(a.date);
    const QDate db = deliveryDate(b.date);
    if (da.isValid() != db.isValid())
        return da.isValid();
    if (da != db)
        return da > db;
    return a.id > b.id;
}

qsizetype pricingDeliveryIndex(const QList<data::ListedDelivery> &rows, int supplierId)
{
    return newestIndex(rows, [supplierId](const data::ListedDelivery &r) {
        return r.supplierExists && (supplierId == 0 || r.row.supplierId == supplierId);
    });
}

std::optional<int> lastDeliveryUnit(const QList<data::ListedDelivery> &rows)
{
    const qsizetype i = newestIndex(rows, [](const data::ListedDelivery &r) { return r.unitExists; });
    if (i < 0)
        return std::nullopt;
    return data::storedInt(rows.at(i).row.unitId);
}

} // namespace catalogue

// Remove once nothing calls it (the menu prices through catalogue/UnitPriceLookup.h).
#include "catalogue/PriceLookup.h"

#include "catalogue/StoredValues.h"
#include "data/Cursor.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Coefficient of a unit; nothing when the engine rejected the query.
std::optional<double> koefOf(int ediId)
{
    data::DB_Select(data::kConnMain);
    const QString sql = u"SELECT * FROM %1 WHERE ID = ?"_s.arg(data::quoteIdent(shell::appState().ediTable));
    if (!data::DB_Query(sql, {ediId}))
        return std::nullopt;
    if (data::DB_RecordCount() != 1)
        return 1.0;
    return storedNumber(data::DB_Field(QStringLiteral("Koef"))).value_or(1.0);
}

// Mark-up percent p as a factor: a price P becomes P * (100 + p) / 100.
double withMarkup(double price, double percent)
{
    return price * (100.0 + percent) / 100.0;
}

} // namespace

double GetPriceProd(int supplier, int productCode, bool applyRowNac, int realId, bool applyKoef)
{
    if (productCode == 0)
        productCode = 1;

    const shell::AppState &st = shell::appState();
    const QString priceTable = data::quoteIdent(st.priceTable);

    // The newest delivery row ("dd.MM.yyyy" read as a date, then the highest ID) of a supplier
    // that still exists, as UnitPriceLookup chooses it.
    data::DB_Select(data::kConnMain);
    const QString sql = u"SELECT p.* FROM %1 AS p, %2 AS s WHERE s.ID = p.ID_Sel AND p.KodProd = ? AND "_s
                            .arg(priceTable, data::quoteIdent(st.suppliersTable))
                        + (supplier != 0 ? u"p.ID_Sel = ?"_s : u"p.ID_Sel > 0"_s)
                        + u" ORDER BY substr(p.\"Date\", 7, 4) DESC, substr(p.\"Date\", 4, 2) DESC,"
                          u" substr(p.\"Date\", 1, 2) DESC, p.ID DESC LIMIT 1"_s;
    const bool ok = supplier != 0 ? data::DB_Query(sql, {productCode, supplier}) : data::DB_Query(sql, {productCode});
    if (!ok || data::DB_RecordCount() != 1)
        return 0.0;

    double price = storedNumber(data::DB_Field(QStringLiteral("Price"))).value_or(0.0);
    if (applyRowNac) {
        if (const auto nac = storedNumber(data::DB_Field(QStringLiteral("Nac"))))
            price = withMarkup(price, *nac);
    }
    const std::optional<int> edi = storedInt(data::DB_Field(QStringLiteral("EdI")));

    double koef = 1.0;
    if (edi) {
        const auto k = koefOf(*edi);
        if (!k)
            return 0.0;
        koef = *k;
    }

    if (realId != 0) {
        data::DB_Select(data::kConnMain);
        if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID_Real = ? AND KodProd = ?"_s.arg(priceTable),
                            {realId, productCode}))
            return 0.0;
        if (data::DB_RecordCount() == 1) {
            if (const auto nac = storedNumber(data::DB_Field(QStringLiteral("Nac"))))
                price = withMarkup(price, *nac);
        }
    }

    if (applyKoef)
        price *= koef;

    return withMarkup(price, shell::GetGlobalNac());
}

double GetKoefEDI(int ediId)
{
    return koefOf(ediId).value_or(1.0);
}

} // namespace catalogue

/*
 * Reads and changes the price table rows that give a product its mark-up at a point of sale, and
 * converts between mark-up and selling price. Each query selects the main connection and then
 * works on the current record of a cursor shared through the DB_ calls. No other query may
 * therefore come between DB_Query and the last field read, update or delete that belongs to it.
 * The lists come back empty both when a query fails and when it finds nothing.
 */
#include "catalogue/NacRules.h"

#include "catalogue/PriceLookup.h"
#include "catalogue/StoredValues.h"
#include "data/Cursor.h"
#include "shell/AppState.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// A table name cannot be bound to a `?`, so it is quoted as an identifier and put into the SQL
// text; values are bound.
QString priceTable()
{
    return data::quoteIdent(shell::appState().priceTable);
}

QString realTable()
{
    return data::quoteIdent(shell::appState().realTable);
}

// Reads the result of the query run just before, which must supply the columns ID and l1.
QList<NamedId> readNamedRows()
{
    QList<NamedId> out;
    if (data::DB_RecordCount() <= 0)
        return out;
    data::DB_MoveFirst();
    while (!data::DB_EOF()) {
        out.append({storedInt(data::DB_Field(u"ID"_s)).value_or(0), storedText(data::DB_Field(u"l1"_s))});
        data::DB_MoveNext();
    }
    return out;
}

} // namespace

double nacBasePrice(int supplier, int productCode)
{
    return GetPriceProd(supplier, productCode, true, 0, false);
}

// Base 200 with mark-up 15 gives 230, with -10 it gives 180.
double sellingPrice(double base, const std::optional<double> &nac)
{
    return nac ? base * (100.0 + *nac) / 100.0 : base;
}

// The reverse of sellingPrice: base 200 and price 250 give 25, and a price below the base gives a
// negative mark-up. Base 0 is refused because it would be the divisor.
std::optional<double> markupForPrice(double price, double base)
{
    if (base == 0.0)
        return std::nullopt;
    return (price - base) / base * 100.0;
}

QList<NacRuleView> nacRulesOf(int productCode)
{
    QList<NacRuleView> rules;
    data::DB_Select(data::kConnMain);
    // The join leaves out price rows whose ID_Real matches no point of sale. The order by ID keeps
    // rows in place between reloads, which NacGrid relies on to restore its selection by position.
    const QString sql = uR"(SELECT p.ID AS RuleId, r.ID AS RealId, r.l1 AS RealName, p.Nac AS Nac
 FROM %1 AS p, %2 AS r WHERE p.ID_Real = r.ID AND p.KodProd = ? ORDER BY p.ID)"_s.arg(priceTable(), realTable());
    if (!data::DB_Query(sql, {productCode}) || data::DB_RecordCount() <= 0)
        return rules;
    data::DB_MoveFirst();
    while (!data::DB_EOF()) {
        rules.append({storedInt(data::DB_Field(u"RuleId"_s)).value_or(0),
                      storedInt(data::DB_Field(u"RealId"_s)).value_or(0),
                      storedText(data::DB_Field(u"RealName"_s)), storedNumber(data::DB_Field(u"Nac"_s))});
        data::DB_MoveNext();
    }
    return rules;
}

QList<NamedId> realsList()
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT ID, l1 FROM %1"_s.arg(realTable())))
        return {};
    return readNamedRows();
}

int realCount()
{
    return int(realsList().size());
}

QList<NamedId> freeRealsFor(int productCode)
{
    data::DB_Select(data::kConnMain);
    // The NULL test is needed: in SQL, NOT IN over a list containing NULL is never true, so a
    // single row without ID_Real would leave no point of sale free.
    const QString sql = uR"(SELECT ID, l1 FROM %1 WHERE ID NOT IN
 (SELECT ID_Real FROM %2 WHERE KodProd = ? AND ID_Real IS NOT NULL))"_s.arg(realTable(), priceTable());
    if (!data::DB_Query(sql, {productCode}))
        return {};
    return readNamedRows();
}

// Several points of sale may share a name; the order by rowid makes the choice among them the same
// each time.
std::optional<int> realIdByName(const QString &name)
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT ID FROM %1 WHERE l1 = ? ORDER BY rowid"_s.arg(realTable()), {name})
        || data::DB_RecordCount() <= 0)
        return std::nullopt;
    return storedInt(data::DB_Field(u"ID"_s));
}

// The rule is looked up by its present point of sale, so changing it from 3 to 5 takes
// currentRealId 3 and newRealId 5 and keeps the row's mark-up.
bool storeNacRule(int productCode, int currentRealId, std::optional<int> newRealId, std::optional<double> nac)
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID_Real = ? AND KodProd = ? ORDER BY ID"_s.arg(priceTable()),
                        {currentRealId, productCode}))
        return false;
    const bool found = data::DB_RecordCount() > 0;
    if (!(found ? data::DB_Edit() : data::DB_AddNew()))
        return false;
    data::DB_SetField(u"KodProd"_s, productCode);
    if (!found)
        data::DB_SetField(u"ID_Sel"_s, 0); // a rule is never a delivery row
    // A new point of sale takes precedence, and then Nac is not touched. With neither value given,
    // the mark-up becomes 0.
    if (newRealId)
        data::DB_SetField(u"ID_Real"_s, *newRealId);
    else
        data::DB_SetField(u"Nac"_s, nac ? QVariant(*nac) : QVariant(0.0));
    data::DB_SetField(u"Date"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    if (data::DB_Update())
        return true;
    // Drops the pending edit, so that it does not stay open on the shared cursor.
    data::DB_CancelUpdate();
    return false;
}

bool deleteNacRule(int productCode, int realId)
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID_Real = ? AND KodProd = ? ORDER BY ID"_s.arg(priceTable()),
                        {realId, productCode})
        || data::DB_RecordCount() <= 0)
        return false;
    return data::DB_Delete();
}

} // namespace catalogue

/*
 * Reads and writes the price rows of a product through the DB_ cursor calls. The public functions
 * select the main connection, run a query and then work on the current record, so a later query
 * must not come between a query and the reading of its fields. Reading turns stored values into
 * text for display. Writing opens records with a SELECT, goes through DB_Edit or DB_AddNew, sets
 * the fields and ends with DB_Update, or with DB_CancelUpdate when that fails. Errors come back as
 * empty lists, empty optionals or a RecPostavResult, with no message shown here.
 */
#include "catalogue/PriceRows.h"

#include "catalogue/StoredValues.h"
#include "data/Cursor.h"
#include "shell/AppState.h"
#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString priceTable()
{
    return data::quoteIdent(shell::appState().priceTable);
}

// A value that storedNumber cannot give as a number becomes empty text, which keeps a missing
// amount apart from a stored zero.
QString amountText(const QVariant &v)
{
    const auto n = storedNumber(v);
    return n ? shell::formatAmount(*n) : QString();
}

// The order of the tests matters. Text is returned before the numeric attempt, so a stored "007"
// stays "007" instead of being reformatted as 7. A date has its own branch because QVariant's own
// conversion would give the ISO form, not dd.MM.yyyy.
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

// Table and column names cannot be bound as SQL parameters, so they are quoted and put into the
// statement. A failed query and an empty table both give an empty list.
QList<NamedId> namedRows(const QString &table, const QString &nameColumn)
{
    QList<NamedId> out;
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT ID, %1 AS Name FROM %2"_s.arg(data::quoteIdent(nameColumn), data::quoteIdent(table))))
        return out;
    if (data::DB_RecordCount() <= 0)
        return out;
    data::DB_MoveFirst();
    while (!data::DB_EOF()) {
        out.append({storedInt(data::DB_Field(u"ID"_s)).value_or(0), storedText(data::DB_Field(u"Name"_s))});
        data::DB_MoveNext();
    }
    return out;
}

} // namespace

QList<PriceRowView> priceRowsOf(int productCode)
{
    const shell::AppState &st = shell::appState();
    QList<PriceRowView> rows;
    data::DB_Select(data::kConnMain);
    // The old-style joins drop a price row whose supplier or unit has no match. The aliases keep
    // apart the ID columns of the three tables, and the field reads below depend on these exact
    // names.
    const QString sql = uR"(SELECT s.l1 AS SupplierName, p.Kol AS Kol, p.Price AS Price, p.Nac AS Nac,
 p."Date" AS RowDate, p.ID_Sel AS SupplierId, p.ID AS RowId, e.Pref AS Unit
 FROM %1 AS p, %2 AS s, %3 AS e
 WHERE p.KodProd = ? AND s.ID = p.ID_Sel AND e.ID = p.EdI
 ORDER BY p.rowid)"_s.arg(priceTable(), data::quoteIdent(st.suppliersTable), data::quoteIdent(st.ediTable));
    // The product code is bound rather than written into the text. The caller gets the same empty
    // list for a failed query as for a product without rows.
    if (!data::DB_Query(sql, {productCode}) || data::DB_RecordCount() <= 0)
        return rows;
    data::DB_MoveFirst();
    while (!data::DB_EOF()) {
        PriceRowView r;
        r.supplierName = storedText(data::DB_Field(u"SupplierName"_s));
        r.kol = asStoredText(data::DB_Field(u"Kol"_s));
        r.price = amountText(data::DB_Field(u"Price"_s));
        r.nac = amountText(data::DB_Field(u"Nac"_s));
        r.date = asStoredText(data::DB_Field(u"RowDate"_s));
        r.supplierId = storedInt(data::DB_Field(u"SupplierId"_s)).value_or(0);
        r.rowId = storedInt(data::DB_Field(u"RowId"_s)).value_or(0);
        r.unit = storedText(data::DB_Field(u"Unit"_s));
        rows.append(r);
        data::DB_MoveNext();
    }
    return rows;
}

QList<NamedId> unitsList()
{
    return namedRows(shell::appState().ediTable, u"Pref"_s);
}

QList<NamedId> suppliersList()
{
    return namedRows(shell::appState().suppliersTable, u"l1"_s);
}

// Runs every check before the row is opened for editing: first the unit, then the three numbers,
// then the row itself. An early return therefore leaves the stored row as it was.
RecPostavResult storePriceRow(int rowId, const QString &kol, const QString &price, const QString &nac,
                              const QString &date, const QString &unitPref)
{
    const shell::AppState &st = shell::appState();
    data::DB_Select(data::kConnMain);
    // The unit by its short name, together with the row: both must exist.
    const QString unitSql = uR"(SELECT e.ID AS UnitId FROM %1 AS e, %2 AS p WHERE e.Pref = ? AND p.ID = ?
 ORDER BY e.rowid)"_s.arg(data::quoteIdent(st.ediTable), priceTable());
    if (!data::DB_Query(unitSql, {unitPref, rowId}))
        return RecPostavResult::Failed;
    if (data::DB_RecordCount() <= 0)
        return RecPostavResult::UnitKeyNotFound;
    const auto unitId = storedInt(data::DB_Field(u"UnitId"_s));
    if (!unitId)
        return RecPostavResult::UnitKeyNotFound;

    // Blank text gives 0, while text such as "abc" gives no value and ends in BadNumber.
    const auto kolValue = numberOrZero(kol);
    const auto priceValue = numberOrZero(price);
    const auto nacValue = numberOrZero(nac);
    if (!kolValue || !priceValue || !nacValue)
        return RecPostavResult::BadNumber;

    // The query above returned just a unit ID, so the price row is selected again with all its
    // columns to become the record that DB_Edit works on.
    if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID = ?"_s.arg(priceTable()), {rowId}))
        return RecPostavResult::Failed;
    if (data::DB_RecordCount() <= 0)
        return RecPostavResult::RowNotFound;
    if (!data::DB_Edit())
        return RecPostavResult::Failed;
    data::DB_SetField(u"Kol"_s, *kolValue);
    data::DB_SetField(u"Price"_s, *priceValue);
    data::DB_SetField(u"Nac"_s, *nacValue);
    data::DB_SetField(u"Date"_s, date);
    data::DB_SetField(u"EdI"_s, *unitId);
    if (!data::DB_Update()) {
        data::DB_CancelUpdate();
        return RecPostavResult::Failed;
    }
    return RecPostavResult::Stored;
}

std::optional<int> addDelivery(const NewDelivery &d)
{
    data::DB_Select(data::kConnMain);
    // The condition is meant to match no row: the query is needed for its columns, so that
    // DB_AddNew has a record set of this table to add to.
    if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID = -1"_s.arg(priceTable())))
        return std::nullopt;
    if (!data::DB_AddNew())
        return std::nullopt;
    data::DB_SetField(u"KodProd"_s, d.productCode);
    data::DB_SetField(u"ID_Sel"_s, d.supplierId);
    data::DB_SetField(u"ID_Real"_s, 0);
    data::DB_SetField(u"Kol"_s, d.kol);
    data::DB_SetField(u"Price"_s, d.price);
    data::DB_SetField(u"Nac"_s, d.nac);
    // Stored as text in the same form asStoredText gives a date. An invalid QDate becomes empty
    // text.
    data::DB_SetField(u"Date"_s, d.date.toString(u"dd.MM.yyyy"_s));
    data::DB_SetField(u"EdI"_s, d.unitId);
    if (!data::DB_Update()) {
        data::DB_CancelUpdate();
        return std::nullopt;
    }
    // The new row is the one with the largest key.
    if (!data::DB_Query(u"SELECT MAX(ID) AS Expr1000 FROM %1"_s.arg(priceTable())) || data::DB_RecordCount() <= 0)
        return std::nullopt;
    return storedInt(data::DB_Field(u"Expr1000"_s));
}

// DB_Delete takes no key and works on the selected record, so the row is looked up first. A row
// that does not exist gives false, just as a failed query does.
bool deleteDelivery(int rowId)
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID = ?"_s.arg(priceTable()), {rowId}) || data::DB_RecordCount() <= 0)
        return false;
    return data::DB_Delete();
}

} // namespace catalogue

/*
 * Reads and writes the delivery rows of one table, m_table, through the Database it works on.
 * Reads select a fixed list of columns that readDelivery() takes apart by position, and the listed
 * variants join the supplier's and the unit's names behind it. Edits come in two forms: by id
 * alone, where the last writer wins, and through Database::updateIfUnchanged(), which stores only
 * while the row holds what the user read. Errors of the database are handed on as they are. No
 * method opens a transaction, so a caller that needs several calls to hold together runs them in
 * one.
 */
#include "data/DeliveryRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/SqlList.h"
#include "data/StoredValue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// The order here is the contract with readDelivery(), which knows the columns only as positions 0
// to 7; a column added or moved has to change in both. The alias goes before the quoted name, not
// inside the quotes.
QString columnsOf(const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    QStringList cols;
    for (const QString &c : {prices::kId, prices::kProductCode, prices::kSupplierId, prices::kQuantity, prices::kPrice,
                             prices::kMarkup, prices::kUnitId, prices::kDate})
        cols << p + quoteIdent(c);
    return cols.join(u", "_s);
}

// The delivery columns, plain or of the alias "p": made once, every price lookup asks for them.
const QString &deliveryColumns()
{
    static const QString plain = columnsOf(QString());
    return plain;
}

// The alias must stay the one listedSql() gives the delivery table.
const QString &deliveryColumnsOfP()
{
    static const QString ofP = columnsOf(u"p"_s);
    return ofP;
}

// `first` is the position of the id when other columns come before the delivery's own. Ids that
// are Null or hold no number become 0, while quantity, price, markup, unit and date stay as the
// engine gave them, so that seenValues() can later compare them with the stored row.
Delivery readDelivery(const Database::Row &r, int first = 0)
{
    Delivery d;
    d.id = storedInt(r.value(first)).value_or(0);
    d.productCode = storedInt(r.value(first + 1)).value_or(0);
    d.supplierId = storedInt(r.value(first + 2)).value_or(0);
    d.quantity = r.value(first + 3);
    d.price = r.value(first + 4);
    d.markup = r.value(first + 5);
    d.unitId = r.value(first + 6);
    d.date = r.value(first + 7);
    return d;
}

} // namespace

// A supplierId of 0 asks for the deliveries of every supplier, which still leaves out rows whose
// supplier id is 0, negative or Null.
shell::Result<QList<Delivery>> DeliveryRepository::ofProduct(int productCode, int supplierId)
{
    QList<Delivery> out;
    const QString base = u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(deliveryColumns(), m_db.table(m_table),
                                                                 quoteIdent(prices::kProductCode));
    const QString order = u" ORDER BY "_s + m_db.storedOrder();
    // arg() works on the short literal only, not on `base`: the table name already in `base` is
    // not searched for placeholders again, even if it contains "%1".
    const QString sql = supplierId != 0 ? base + u" AND %1 = ?"_s.arg(quoteIdent(prices::kSupplierId)) + order
                                        : base + u" AND %1 > 0"_s.arg(quoteIdent(prices::kSupplierId)) + order;
    // The "> 0" form has no second question mark, so it must get one value and not two.
    const QVariantList binds = supplierId != 0 ? QVariantList{productCode, supplierId} : QVariantList{productCode};
    if (auto s = m_db.select(sql, binds, [&](const Database::Row &r) { out.append(readDelivery(r)); }); !s)
        return s.error();
    return out;
}

// As in ofProduct(), 0 stands for every supplier with a positive id; that form has no question
// mark and therefore binds nothing.
shell::Result<QList<Delivery>> DeliveryRepository::ofSupplier(int supplierId)
{
    QList<Delivery> out;
    const QString where = supplierId != 0 ? u"= ?"_s : u"> 0"_s;
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 %4 ORDER BY %5"_s.arg(
        deliveryColumns(), m_db.table(m_table), quoteIdent(prices::kSupplierId), where, m_db.storedOrder());
    const QVariantList binds = supplierId != 0 ? QVariantList{supplierId} : QVariantList{};
    if (auto s = m_db.select(sql, binds, [&](const Database::Row &r) { out.append(readDelivery(r)); }); !s)
        return s.error();
    return out;
}

// The listed delivery rows whose product code matches `codeCondition` ("= ?", "IN (?, ?)"), in
// stored order. One placeholder pass: a table name never passes through a second substitution.
// A row whose supplier or unit is gone is listed as well: it still exists, and only the card can
// delete it.
QString DeliveryRepository::listedSql(const QString &codeCondition, const QString &suppliersTable,
                                      const QString &unitsTable) const
{
    // Adds four columns behind the delivery's 0 to 7: supplier name 8, unit short name 9, supplier
    // id 10, unit id 11. The two ids are read from the joined tables, not from the delivery, so
    // they are Null exactly when the join found no partner; an empty name could not tell that. The
    // stored order is qualified with p because the joined tables can have an order column of the
    // same name.
    return u"SELECT "_s + deliveryColumnsOfP() + u", s."_s + quoteIdent(suppliers::kName) + u", e."_s
        + quoteIdent(units::kShortName) + u", s."_s + quoteIdent(suppliers::kId) + u", e."_s + quoteIdent(units::kId)
        + u" FROM "_s + m_db.table(m_table) + u" AS p LEFT JOIN "_s + m_db.table(suppliersTable) + u" AS s ON s."_s
        + quoteIdent(suppliers::kId) + u" = p."_s + quoteIdent(prices::kSupplierId) + u" LEFT JOIN "_s
        + m_db.table(unitsTable) + u" AS e ON e."_s + quoteIdent(units::kId) + u" = p."_s + quoteIdent(prices::kUnitId)
        + u" WHERE p."_s + quoteIdent(prices::kProductCode) + u' ' + codeCondition + u" AND p."_s
        + quoteIdent(prices::kSupplierId) + u" > 0 ORDER BY "_s + m_db.storedOrder(u"p"_s);
}

shell::Result<QList<ListedDelivery>> DeliveryRepository::listedOfProduct(int productCode, const QString &suppliersTable,
                                                                         const QString &unitsTable)
{
    QList<ListedDelivery> out;
    if (auto s = m_db.select(listedSql(u"= ?"_s, suppliersTable, unitsTable), {productCode},
                             [&](const Database::Row &r) {
                                 // Columns 10 and 11 become the flags that the supplier and the
                                 // unit still exist. A delivery whose unit was deleted has Null in
                                 // 9 and 11: it is listed with an empty unit name and a false last
                                 // flag.
                                 out.append({readDelivery(r), r.text(8), r.text(9), !r.isNull(10), !r.isNull(11)});
                             });
        !s)
        return s.error();
    return out;
}

// Fetches the deliveries of many products with one statement and groups them by product code. A
// product without deliveries gets no entry in the result, so callers must expect a missing key.
shell::Result<QHash<int, QList<ListedDelivery>>> DeliveryRepository::listedOfProducts(const QList<int> &productCodes,
                                                                                      const QString &suppliersTable,
                                                                                      const QString &unitsTable)
{
    QHash<int, QList<ListedDelivery>> out;
    const QVariantList keys = distinctKeys(productCodes);
    // Without keys the condition would read "IN ()", which standard SQL does not accept.
    if (keys.isEmpty())
        return out;
    const QString sql = listedSql(u"IN ("_s + placeholderList(keys.size()) + u')', suppliersTable, unitsTable);
    if (auto s = m_db.select(sql, keys, [&](const Database::Row &r) {
            const ListedDelivery listed{readDelivery(r), r.text(8), r.text(9), !r.isNull(10), !r.isNull(11)};
            // The first row of a product creates its list; appending keeps the stored order within
            // each product.
            out[listed.row.productCode].append(listed);
        });
        !s)
        return s.error();
    return out;
}

// A missing row is an empty optional, not an error; an error means that the query itself failed.
shell::Result<std::optional<Delivery>> DeliveryRepository::find(int id)
{
    std::optional<Delivery> found;
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1"_s.arg(deliveryColumns(), m_db.table(m_table),
                                                                       quoteIdent(prices::kId));
    if (auto s = m_db.select(sql, {id}, [&](const Database::Row &r) { found = readDelivery(r); }); !s)
        return s.error();
    return found;
}

namespace {

// A delivery row's values in the order of insertHead()'s columns (ID_Real is always 0).
const QString kNewRowMarks = u"(?, ?, 0, ?, ?, ?, ?, ?)"_s;

// Seven values for eight columns, since the marks write the point of sale as a literal 0. The date
// comes before the unit here, the reverse of the order in readDelivery(). It is stored as text
// with day and month padded to two digits, and an invalid date becomes an empty text.
QVariantList newRowValues(const NewDelivery &d)
{
    return {d.productCode, d.supplierId, d.quantity, d.price, d.markup, d.date.toString(u"dd.MM.yyyy"_s), d.unitId};
}

} // namespace

// Ends after VALUES so that add() can append one tuple and addAll() many. The column order must
// match kNewRowMarks and newRowValues(): a column moved in only one of them would put values into
// the wrong fields.
QString DeliveryRepository::insertHead() const
{
    return u"INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES "_s.arg(
        m_db.table(m_table), quoteIdent(prices::kProductCode), quoteIdent(prices::kSupplierId),
        quoteIdent(prices::kPointOfSaleId), quoteIdent(prices::kQuantity), quoteIdent(prices::kPrice),
        quoteIdent(prices::kMarkup), quoteIdent(prices::kDate), quoteIdent(prices::kUnitId));
}

shell::Result<int> DeliveryRepository::add(const NewDelivery &d)
{
    auto id = m_db.insert(insertHead() + kNewRowMarks, newRowValues(d));
    if (!id)
        return id.error();
    return int(*id);
}

// Stores the rows in batches: 600 rows go out as 250, 250 and 100, a full batch binding 250 * 7 =
// 1750 values. An empty list runs no statement and succeeds. A failing batch ends the loop, but
// the batches before it are already executed, so a caller that needs all or nothing wraps the call
// in a transaction.
shell::Status DeliveryRepository::addAll(const QList<NewDelivery> &rows)
{
    // Many rows to a statement: a price list of thousands of lines is a few dozen round trips.
    constexpr qsizetype kRowsPerStatement = 250;
    const QString head = insertHead();
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, rows.size() - first);
        QStringList tuples;
        QVariantList values;
        values.reserve(count * 7);
        for (qsizetype i = first; i < first + count; ++i) {
            tuples << kNewRowMarks;
            // Appends the seven values singly, not as a nested list, so that they line up with the
            // question marks of the joined tuples.
            values << newRowValues(rows.at(i));
        }
        if (auto n = m_db.exec(head + tuples.join(u", "_s), values); !n)
            return n.error();
    }
    return {};
}

// Overwrites the five editable columns whatever they hold now; product and supplier stay as they
// are. False means that no row has this id. The id is bound last because its question mark stands
// in the WHERE clause.
shell::Result<bool> DeliveryRepository::update(int id, const DeliveryEdit &e)
{
    const QString sql = u"UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? WHERE %7 = ?"_s.arg(
        m_db.table(m_table), quoteIdent(prices::kQuantity), quoteIdent(prices::kPrice), quoteIdent(prices::kMarkup),
        quoteIdent(prices::kDate), quoteIdent(prices::kUnitId), quoteIdent(prices::kId));
    auto n = m_db.exec(sql, {e.quantity, e.price, e.markup, e.date, e.unitId, id});
    if (!n)
        return n.error();
    return *n > 0;
}

namespace {

// Whatever is neither Price nor Markup falls through to the unit column, so a new DeliveryValue
// needs its own branch here.
const QString &columnOf(DeliveryValue what)
{
    return what == DeliveryValue::Price    ? prices::kPrice
           : what == DeliveryValue::Markup ? prices::kMarkup
                                           : prices::kUnitId;
}

// The values an edit expects the row still to hold.
QList<QPair<QString, QVariant>> seenValues(const Delivery &seen)
{
    // These are the five columns an edit can write. Product code and supplier are not among them,
    // so a change to those alone does not count as a conflict.
    return {{prices::kQuantity, seen.quantity},
            {prices::kPrice, seen.price},
            {prices::kMarkup, seen.markup},
            {prices::kDate, seen.date},
            {prices::kUnitId, seen.unitId}};
}

} // namespace

// Writes one column without looking at its present value; setValueIfUnchanged() is the form that
// does. False means that the row is gone.
shell::Result<bool> DeliveryRepository::setValue(int id, DeliveryValue what, const QVariant &value)
{
    const QString &column = columnOf(what);
    auto n = m_db.exec(
        u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(m_db.table(m_table), quoteIdent(column), quoteIdent(prices::kId)),
        {value, id});
    if (!n)
        return n.error();
    return *n > 0;
}

// Counts rows and different products: deliveries of the codes 5, 5 and 7 give 3 rows and 2
// products. The aggregate returns a row even when nothing matches, so an unknown supplier gives 0
// and 0.
shell::Result<SupplierDeliveries> DeliveryRepository::countOfSupplier(int supplierId)
{
    SupplierDeliveries counts;
    const QString sql = u"SELECT COUNT(*), COUNT(DISTINCT %1) FROM %2 WHERE %3 = ?"_s.arg(
        quoteIdent(prices::kProductCode), m_db.table(m_table), quoteIdent(prices::kSupplierId));
    if (auto s = m_db.select(sql, {supplierId}, [&](const Database::Row &r) {
            counts.rows = storedInt(r.value(0)).value_or(0);
            counts.products = storedInt(r.value(1)).value_or(0);
        });
        !s)
        return s.error();
    return counts;
}

// Returns how many rows went; none is a success with 0. Unlike in the reading methods, a
// supplierId of 0 does not mean every supplier here, it matches only rows that store 0.
shell::Result<int> DeliveryRepository::removeOfSupplier(int supplierId)
{
    return m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_db.table(m_table), quoteIdent(prices::kSupplierId)),
                     {supplierId});
}

shell::Result<RowEdit> DeliveryRepository::updateIfUnchanged(const Delivery &seen, const DeliveryEdit &e)
{
    return m_db.updateIfUnchanged(m_table, quoteIdent(prices::kId), seen.id,
                                  seenValues(seen),
                                  {{prices::kQuantity, e.quantity},
                                   {prices::kPrice, e.price},
                                   {prices::kMarkup, e.markup},
                                   {prices::kDate, e.date},
                                   {prices::kUnitId, e.unitId}});
}

// Compares all five columns although it writes one: a new price is refused as ChangedMeanwhile if
// another user has altered the quantity since the row was read.
shell::Result<RowEdit> DeliveryRepository::setValueIfUnchanged(const Delivery &seen, DeliveryValue what,
                                                               const QVariant &value)
{
    return m_db.updateIfUnchanged(m_table, quoteIdent(prices::kId), seen.id,
                                  seenValues(seen),
                                  {{columnOf(what), value}});
}

// False tells the caller that the row was already gone, which is not an error.
shell::Result<bool> DeliveryRepository::remove(int id)
{
    auto n = m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_db.table(m_table), quoteIdent(prices::kId)), {id});
    if (!n)
        return n.error();
    return *n > 0;
}

// Looks at every row, including those without a positive supplier id that the lists leave out. MAX
// over an empty table is Null, which becomes 0.
shell::Result<int> DeliveryRepository::largestProductCode()
{
    auto v = m_db.scalar(u"SELECT MAX(%1) FROM %2"_s.arg(quoteIdent(prices::kProductCode), m_db.table(m_table)));
    if (!v)
        return v.error();
    return storedInt(*v).value_or(0);
}

} // namespace data

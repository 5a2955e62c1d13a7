/*
 * Reads, steps through and edits the products table. The expression from storedOrder() serves both
 * as sort order and as the key of a single row, because a product code may occur in more than one
 * row. Whenever one product is asked for by code, the first row in that order stands for it:
 * find() and seasonalLosses() read it, rowKeyOfCode() starts from it when stepping, and the edits
 * and remove() reach it through rowKeyOf(). Full rows are selected with selectColumns() and
 * unpacked by readProduct(), which must agree on the column order.
 */
#include "data/ProductRepository.h"

#include "data/SqlList.h"
#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

// Columns are read by index in the order selectColumns() lists them: 0 to 4 the single fields, 5
// to 16 the twelve loss names, 17 to 28 the twelve loss values. Slot n counts from 0 here but from
// 1 in the column names, so names[0] comes from the column numbered 1.
Product readProduct(const Database::Row &r)
{
    Product p;
    p.code = storedInt(r.value(0)).value_or(0);
    p.name = r.text(1);
    p.fullName = r.text(2);
    p.losses.standard = storedNumber(r.value(3));
    p.losses.seasonal = storedInt(r.value(4)) == 1;
    for (int n = 0; n < products::kLossSlots; ++n) {
        p.losses.names[size_t(n)] = r.text(5 + n);
        p.losses.values[size_t(n)] = storedNumber(r.value(5 + products::kLossSlots + n));
    }
    return p;
}

} // namespace

// The column list is the same for every table and every call: made once.
const QString &ProductRepository::selectColumns()
{
    static const QString columns = [] {
        QStringList cols{quoteIdent(products::kCode), quoteIdent(products::kName), quoteIdent(products::kFullName),
                         quoteIdent(products::kStandardLoss), quoteIdent(products::kSeasonal)};
        // The names come first and then the values, in two loops and not in pairs, since
        // readProduct() finds a value twelve columns after its name.
        for (int n = 1; n <= products::kLossSlots; ++n)
            cols << quoteIdent(products::lossNameColumn(n));
        for (int n = 1; n <= products::kLossSlots; ++n)
            cols << quoteIdent(products::lossValueColumn(n));
        return cols.join(u", "_s);
    }();
    return columns;
}

shell::Result<int> ProductRepository::count()
{
    auto v = m_db.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(m_db.table(m_table)));
    if (!v)
        return v.error();
    return v->toInt();
}

// `where` is a complete WHERE clause or empty, and its placeholders must match `binds`. Backward
// reverses the sort, so the one row kept is the last match in stored order. No match gives an
// empty optional, not an error.
shell::Result<std::optional<Product>> ProductRepository::first(const QString &where, const QVariantList &binds,
                                                             Direction direction)
{
    std::optional<Product> found;
    const QString sql = u"SELECT %1 FROM %2 %3 ORDER BY %4%5 LIMIT 1"_s.arg(
        selectColumns(), m_db.table(m_table), where, m_db.storedOrder(),
        direction == Direction::Backward ? u" DESC"_s : QString());
    if (auto s = m_db.select(sql, binds, [&](const Database::Row &r) { found = readProduct(r); }); !s)
        return s.error();
    return found;
}

// The text holds one placeholder, so a statement using it must bind the code at that place.
// Duplicates of the code resolve to the lowest key.
QString ProductRepository::rowKeyOfCode() const
{
    return u"(SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1 LIMIT 1)"_s.arg(m_db.storedOrder(), m_db.table(m_table),
                                                                         quoteIdent(products::kCode));
}

shell::Result<std::optional<Product>> ProductRepository::find(int code)
{
    return first(u"WHERE %1 = ?"_s.arg(quoteIdent(products::kCode)), {code});
}

namespace {

// The seasonal flag and the twelve loss values, the columns the seasonal yield reads.
const QString &seasonalColumns()
{
    static const QString columns = [] {
        QStringList cols{quoteIdent(products::kSeasonal)};
        for (int n = 1; n <= products::kLossSlots; ++n)
            cols << quoteIdent(products::lossValueColumn(n));
        return cols.join(u", "_s);
    }();
    return columns;
}

// `first` is the index of the seasonal flag: 0 when the row starts with it, 1 when the code stands
// before it. Loss names and the standard loss are not read and keep their defaults, so don't pass
// the result to setLosses(), which would store those defaults over the row.
ProductLosses readSeasonal(const Database::Row &r, int first)
{
    ProductLosses losses;
    losses.seasonal = storedInt(r.value(first)) == 1;
    for (int n = 0; n < products::kLossSlots; ++n)
        losses.values[size_t(n)] = storedNumber(r.value(first + 1 + n));
    return losses;
}

} // namespace

shell::Result<QHash<int, ProductLosses>> ProductRepository::seasonalLossesOf(const QList<int> &codes)
{
    QHash<int, ProductLosses> found;
    const QVariantList keys = distinctKeys(codes);
    if (keys.isEmpty())
        return found;
    // The first row of each code in stored order, as seasonalLosses() reads it.
    const QString sql = u"SELECT %1, %2 FROM %3 WHERE %1 IN (%4) ORDER BY %5"_s.arg(
        quoteIdent(products::kCode), seasonalColumns(), m_db.table(m_table), placeholderList(keys.size()),
        m_db.storedOrder());
    if (auto s = m_db.select(sql, keys, [&](const Database::Row &r) {
            const std::optional<int> code = storedInt(r.value(0));
            // insert() would replace an earlier entry, so the contains() test is what lets the
            // first row win. With code 7 at keys 3 and 9, the row at key 3 is kept. Codes without
            // a row are absent from the result.
            if (code && !found.contains(*code))
                found.insert(*code, readSeasonal(r, 1));
        });
        !s)
        return s.error();
    return found;
}

shell::Result<std::optional<ProductLosses>> ProductRepository::seasonalLosses(int code)
{
    std::optional<ProductLosses> found;
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1"_s.arg(
        seasonalColumns(), m_db.table(m_table), quoteIdent(products::kCode), m_db.storedOrder());
    auto read = [&](const Database::Row &r) { found = readSeasonal(r, 0); };
    if (auto s = m_db.select(sql, {code}, read); !s)
        return s.error();
    return found;
}

shell::Result<std::optional<Product>> ProductRepository::at(int position)
{
    // Position 1 is offset 0; smaller positions are answered here, before they could become a
    // negative offset.
    if (position < 1)
        return std::optional<Product>();
    std::optional<Product> found;
    const QString sql = u"SELECT %1 FROM %2 ORDER BY %3 LIMIT 1 OFFSET ?"_s.arg(selectColumns(), m_db.table(m_table),
                                                                                m_db.storedOrder());
    if (auto s = m_db.select(sql, {position - 1}, [&](const Database::Row &r) { found = readProduct(r); }); !s)
        return s.error();
    return found;
}

shell::Result<std::optional<Product>> ProductRepository::last()
{
    return first(QString(), {}, Direction::Backward);
}

// An unknown code makes the subquery Null, the comparison is then true for no row, and the result
// is empty. The same holds for before().
shell::Result<std::optional<Product>> ProductRepository::after(int code)
{
    return first(u"WHERE %1 > %2"_s.arg(m_db.storedOrder(), rowKeyOfCode()), {code});
}

shell::Result<std::optional<Product>> ProductRepository::before(int code)
{
    // The backward order picks the nearest earlier row: with keys 1, 4 and 6, stepping back from 6
    // gives 4, where the forward order would give 1.
    return first(u"WHERE %1 < %2"_s.arg(m_db.storedOrder(), rowKeyOfCode()), {code}, Direction::Backward);
}

// Runs the lookup of rowKeyOfCode() as a statement of its own, so that updateFirst() and remove()
// can tell a missing product from a failed query before they write.
shell::Result<std::optional<qint64>> ProductRepository::rowKeyOf(int code)
{
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1 LIMIT 1"_s.arg(
                             m_db.storedOrder(), m_db.table(m_table), quoteIdent(products::kCode)),
                         {code});
    if (!v)
        return v.error();
    if (!v->isValid())
        return std::optional<qint64>();
    return std::optional<qint64>(v->toLongLong());
}

// Counts the rows up to and including the product's own. With keys 2, 5 and 9, the product at key
// 5 has position 2, and at(2) skips one row and finds it again.
shell::Result<int> ProductRepository::positionOf(int code)
{
    // No product with that code: the key is Null, no row is at or before it, and the position 0.
    auto v = m_db.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 <= %3"_s.arg(m_db.table(m_table), m_db.storedOrder(),
                                                                        rowKeyOfCode()),
                         {code});
    if (!v)
        return v.error();
    return v->toInt();
}

// MAX over an empty table is Null, which ends up as 0.
shell::Result<int> ProductRepository::largestCode()
{
    auto v = m_db.scalar(u"SELECT MAX(%1) FROM %2"_s.arg(quoteIdent(products::kCode), m_db.table(m_table)));
    if (!v)
        return v.error();
    return storedInt(*v).value_or(0);
}

// Every row adds one entry, also when its full name is Null, and the order is that of at(). Entry
// i of the list is therefore the product at position i + 1; leaving out empty names would break
// that.
shell::Result<QStringList> ProductRepository::fullNames()
{
    QStringList out;
    const QString sql = u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(quoteIdent(products::kFullName), m_db.table(m_table),
                                                              m_db.storedOrder());
    // One column read once per row: the picker lists every product each time it opens.
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) { out.append(r.text(0)); }); !s)
        return s.error();
    return out;
}

shell::Result<QList<ProductNames>> ProductRepository::allNames()
{
    QList<ProductNames> out;
    const QString sql = u"SELECT %1, %2, %3 FROM %4 ORDER BY %5"_s.arg(
        quoteIdent(products::kCode), quoteIdent(products::kName), quoteIdent(products::kFullName), m_db.table(m_table),
        m_db.storedOrder());
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) {
            // The values fill ProductNames in the order of the SELECT list. A code that can't be
            // read as a whole number becomes 0, and the row stays in the list.
            out.append({storedInt(r.value(0)).value_or(0), r.text(1), r.text(2)});
        });
        !s)
        return s.error();
    return out;
}

shell::Status ProductRepository::add(int code, const QString &name, const QString &fullName)
{
    // The standard loss is the second column and is written as the literal 100, so the three binds
    // are the code and the two names. The remaining columns are left to the table's defaults.
    auto n = m_db.exec(u"INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, 100, ?, ?)"_s.arg(
                           m_db.table(m_table), quoteIdent(products::kCode), quoteIdent(products::kStandardLoss),
                           quoteIdent(products::kName), quoteIdent(products::kFullName)),
                       {code, name, fullName});
    if (!n)
        return n.error();
    return {};
}

// Edits one row even when the code occurs in several. `assignments` must hold as many placeholders
// as `values` has entries, in the same order.
shell::Result<bool> ProductRepository::updateFirst(int code, const QString &assignments, QVariantList values)
{
    auto rowKey = rowKeyOf(code);
    if (!rowKey)
        return rowKey.error();
    if (!*rowKey)
        return false;
    // The WHERE clause comes last in the statement, so the key must be the last bind: setNames()
    // ends up with name, full name, key. `values` is the method's own copy, so the caller's list
    // is not changed.
    values.append(**rowKey);
    auto n = m_db.exec(u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(m_db.table(m_table), assignments, m_db.storedOrder()),
                       values);
    if (!n)
        return n.error();
    return *n > 0;
}

shell::Result<bool> ProductRepository::setNames(int code, const QString &name, const QString &fullName)
{
    return updateFirst(code, u"%1 = ?, %2 = ?"_s.arg(quoteIdent(products::kName), quoteIdent(products::kFullName)),
                       {name, fullName});
}

shell::Result<bool> ProductRepository::setSeasonal(int code, bool seasonal)
{
    // Stores exactly 1 for seasonal, the value readProduct() and readSeasonal() test for. The
    // twelve loss values stay as they are; only their meaning changes.
    return updateFirst(code, u"%1 = ?"_s.arg(quoteIdent(products::kSeasonal)), {seasonal ? 1 : 0});
}

// Overwrites the standard loss, the twelve names and the twelve values together, 25 columns in
// all, so the caller must pass a complete set. The seasonal flag in `losses` is not stored;
// setSeasonal() does that.
shell::Result<bool> ProductRepository::setLosses(int code, const ProductLosses &losses)
{
    QStringList assignments{quoteIdent(products::kStandardLoss) + u" = ?"_s};
    QVariantList values{nullable(losses.standard)};
    // Column names count from 1 and the arrays from 0. Each pass adds one assignment and one
    // value, which keeps the placeholders and the binds in step.
    for (int n = 1; n <= products::kLossSlots; ++n) {
        assignments << quoteIdent(products::lossNameColumn(n)) + u" = ?"_s;
        values << nullableText(losses.names[size_t(n - 1)]);
    }
    for (int n = 1; n <= products::kLossSlots; ++n) {
        assignments << quoteIdent(products::lossValueColumn(n)) + u" = ?"_s;
        values << nullable(losses.values[size_t(n - 1)]);
    }
    return updateFirst(code, assignments.join(u", "_s), values);
}

// Deletes by row key and not by code, so another row with the same code survives and is the one
// find() returns next. False means that no row was deleted.
shell::Result<bool> ProductRepository::remove(int code)
{
    auto rowKey = rowKeyOf(code);
    if (!rowKey)
        return rowKey.error();
    if (!*rowKey)
        return false;
    auto n = m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_db.table(m_table), m_db.storedOrder()), {**rowKey});
    if (!n)
        return n.error();
    return *n > 0;
}

} // namespace data

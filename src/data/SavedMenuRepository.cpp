#include "data/SavedMenuRepository.h"

#include "data/MainDatabaseColumns.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace data {

namespace {

QString keyCondition()
{
    return u" WHERE %1 = ? AND %2 = ? AND %3 = ?"_s.arg(quoteIdent(savedMenus::kPointOfSaleId),
                                                       quoteIdent(savedMenus::kDate),
                                                       quoteIdent(savedMenus::kVariantName));
}

QVariantList keyValues(const SavedMenuKey &key)
{
    return {key.pointOfSaleId, SavedMenuRepository::dateText(key.date), key.variantName};
}

} // namespace

QString SavedMenuRepository::dateText(const QDate &d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

bool SavedMenuRepository::hasDishNumbers()
{
    return m_db.columns(m_table).contains(savedMenus::kDishNumber, Qt::CaseInsensitive);
}

// An index of the table that begins with Date, ID_Real (a file that could not be brought up to
// the schema may lack it).
bool SavedMenuRepository::hasDateIndex()
{
    QSqlQuery list(m_db.connection());
    if (!list.exec(u"PRAGMA index_list(%1)"_s.arg(quoteIdent(m_table))))
        return false;
    QStringList names;
    while (list.next())
        names << list.value(1).toString();
    for (const QString &name : std::as_const(names)) {
        QSqlQuery info(m_db.connection());
        if (!info.exec(u"PRAGMA index_info(%1)"_s.arg(quoteIdent(name))))
            continue;
        QStringList columns;
        while (info.next())
            columns << info.value(2).toString();
        if (columns.size() >= 2 && columns[0].compare(savedMenus::kDate, Qt::CaseInsensitive) == 0
            && columns[1].compare(savedMenus::kPointOfSaleId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

shell::Result<bool> SavedMenuRepository::exists(const SavedMenuKey &key)
{
    auto v = m_db.scalar(u"SELECT 1 FROM %1"_s.arg(m_db.table(m_table)) + keyCondition() + u" LIMIT 1"_s,
                         keyValues(key));
    if (!v)
        return v.error();
    return v->isValid();
}

shell::Result<QStringList> SavedMenuRepository::variantNames(const QDate &date, int pointOfSaleId)
{
    QStringList names;
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? GROUP BY %1 ORDER BY MIN(%5)"_s.arg(
        quoteIdent(savedMenus::kVariantName), m_db.table(m_table), quoteIdent(savedMenus::kDate),
        quoteIdent(savedMenus::kPointOfSaleId), quoteIdent(savedMenus::kId));
    if (auto s = m_db.select(sql, {dateText(date), pointOfSaleId},
                             [&](const Database::Row &r) { names.append(r.text(0)); });
        !s)
        return s.error();
    return names;
}

shell::Result<QList<SavedMenuRow>> SavedMenuRepository::rows(const SavedMenuKey &key)
{
    QList<SavedMenuRow> out;
    QStringList cols;
    for (const QString &c : {savedMenus::kRecipeBaseName, savedMenus::kDishName, savedMenus::kOutput,
                             savedMenus::kMarkupPercent, savedMenus::kProductCode, savedMenus::kCost, savedMenus::kGross,
                             savedMenus::kNet, savedMenus::kShortName, savedMenus::kFullName})
        cols << quoteIdent(c);
    cols << (hasDishNumbers() ? quoteIdent(savedMenus::kDishNumber) : u"NULL"_s);
    const QString sql = u"SELECT "_s + cols.join(u", "_s) + u" FROM "_s + m_db.table(m_table)
        + u" WHERE %1 = ? AND %2 = ? AND %3 = ? ORDER BY %4"_s.arg(quoteIdent(savedMenus::kDate),
                                                                  quoteIdent(savedMenus::kPointOfSaleId),
                                                                  quoteIdent(savedMenus::kVariantName),
                                                                  quoteIdent(savedMenus::kId));
    auto s = m_db.select(sql, {dateText(key.date), key.pointOfSaleId, key.variantName}, [&](const Database::Row &r) {
        SavedMenuRow row;
        row.recipeBaseName = r.text(0);
        row.dishName = r.text(1);
        row.output = r.value(2).toDouble();
        row.markupPercent = r.value(3).toDouble();
        row.productCode = r.value(4);
        row.cost = r.value(5).toDouble();
        row.gross = r.value(6).toDouble();
        row.net = r.value(7).toDouble();
        row.shortName = r.text(8);
        row.fullName = r.text(9);
        row.dishNumber = r.value(10);
        out.append(row);
    });
    if (!s)
        return s.error();
    return out;
}

shell::Status SavedMenuRepository::replace(const SavedMenuKey &key, const QList<SavedMenuRow> &rows)
{
    const bool withDishNumbers = hasDishNumbers();
    QStringList cols;
    // The order in which every row has always been written.
    for (const QString &c : {savedMenus::kProductCode, savedMenus::kOutput, savedMenus::kDishName,
                             savedMenus::kMarkupPercent, savedMenus::kCost, savedMenus::kGross, savedMenus::kNet,
                             savedMenus::kShortName, savedMenus::kFullName, savedMenus::kRecipeBaseName,
                             savedMenus::kDate, savedMenus::kPointOfSaleId, savedMenus::kVariantName})
        cols << quoteIdent(c);
    if (withDishNumbers)
        cols << quoteIdent(savedMenus::kDishNumber);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << u"?"_s;
    const QString insert = u"INSERT INTO "_s + m_db.table(m_table) + u" ("_s + cols.join(u", "_s) + u") VALUES ("_s
        + marks.join(u", "_s) + u')';
    const QString date = dateText(key.date);

    return inTransaction(m_db, [&]() -> shell::Status {
        if (auto n = m_db.exec(u"DELETE FROM "_s + m_db.table(m_table) + keyCondition(), keyValues(key)); !n)
            return n.error();
        for (const SavedMenuRow &row : rows) {
            QVariantList values{row.productCode, row.output,    row.dishName, row.markupPercent, row.cost,
                                row.gross,       row.net,       row.shortName, row.fullName,     row.recipeBaseName,
                                date,            key.pointOfSaleId, key.variantName};
            if (withDishNumbers)
                values << row.dishNumber;
            if (auto id = m_db.insert(insert, values); !id)
                return id.error();
        }
        return {};
    });
}

shell::Result<int> SavedMenuRepository::remove(const SavedMenuKey &key)
{
    return m_db.exec(u"DELETE FROM "_s + m_db.table(m_table) + keyCondition(), keyValues(key));
}

shell::Result<QList<SavedMenuDate>> SavedMenuRepository::dates()
{
    // The (Date, ID_Real) pairs of GROUP BY Date, ID_Real. With the index on (Date, ID_Real, ...)
    // they are found by seeking from one pair to the next instead of reading every row of years
    // of menus: the dates, the points of sale of each date, pairs whose point is Null and rows
    // without a date. Date is the text dd.mm.yyyy: calendar order is year, month, day.
    const QString t = m_db.table(m_table);
    QString pairs = u"SELECT Date, ID_Real FROM %1 GROUP BY Date, ID_Real"_s.arg(t);
    if (hasDateIndex()) {
        pairs = u"WITH RECURSIVE"
                " dates(d) AS (SELECT MIN(Date) FROM %1"
                "  UNION ALL SELECT (SELECT MIN(Date) FROM %1 WHERE Date > dates.d) FROM dates"
                "  WHERE dates.d IS NOT NULL),"
                " pairs(d, r) AS (SELECT d, (SELECT MIN(ID_Real) FROM %1 WHERE Date = dates.d) FROM dates"
                "  WHERE d IS NOT NULL"
                "  UNION ALL SELECT d, (SELECT MIN(ID_Real) FROM %1 WHERE Date = pairs.d AND ID_Real > pairs.r)"
                "  FROM pairs WHERE r IS NOT NULL)"
                " SELECT d AS Date, r AS ID_Real FROM pairs WHERE r IS NOT NULL"
                " UNION ALL SELECT d, NULL FROM dates"
                " WHERE d IS NOT NULL AND EXISTS (SELECT 1 FROM %1 WHERE Date = dates.d AND ID_Real IS NULL)"
                " UNION ALL SELECT Date, ID_Real FROM %1 WHERE Date IS NULL GROUP BY Date, ID_Real"_s.arg(t);
    }
    QList<SavedMenuDate> out;
    const QString sql = u"SELECT Date, ID_Real FROM ("_s + pairs
        + u") ORDER BY substr(Date, 7, 4), substr(Date, 4, 2), substr(Date, 1, 2), ID_Real, Date"_s;
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) { out.append({r.text(0), r.value(1)}); }); !s)
        return s.error();
    return out;
}

} // namespace data

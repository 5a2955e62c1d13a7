#include "data/SavedMenuRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/Schema.h"

#include <QLocale>

#include <algorithm>
#include <functional>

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

// The values as one array literal of the server, e.g. {"12",NULL,"a \"b\""}, bound as one value.
QString arrayLiteral(const QVariantList &values)
{
    QString out = u"{"_s;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        const QVariant &v = values.at(i);
        if (v.isNull() || !v.isValid()) {
            out += u"NULL"_s;
            continue;
        }
        QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                                                      : v.toString();
        text.replace(u'\\', u"\\\\"_s);
        text.replace(u'"', u"\\\""_s);
        out += u'"' + text + u'"';
    }
    return out + u'}';
}

// Two values of one column, Null equal to Null only.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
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

// An index of the table whose first columns are `leading` (a file that could not be brought up
// to the schema may lack the menu index).
bool SavedMenuRepository::hasIndexOn(const QStringList &leading)
{
    for (const QStringList &columns : m_db.indexes(m_table)) {
        bool matches = columns.size() >= leading.size();
        for (qsizetype i = 0; matches && i < leading.size(); ++i)
            matches = columns[i].compare(leading[i], Qt::CaseInsensitive) == 0;
        if (matches)
            return true;
    }
    return false;
}

bool SavedMenuRepository::indexHoldsManyRowsPerGroup(int columns)
{
    if (m_db.dialect().isServer() || !m_db.tableExists(u"sqlite_stat1"_s))
        return false;
    const auto stat = m_db.scalar(u"SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND idx = ?"_s,
                                  {m_table, savedMenuIndex(m_table).name});
    if (!stat || !stat->isValid())
        return false;
    // "rows rows-per-Date rows-per-pair rows-per-triple": the engine's skip needs about a dozen
    // rows a group.
    const QStringList figures = stat->toString().split(u' ');
    return figures.size() > columns && figures[columns].toInt() >= 16;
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

shell::Status SavedMenuRepository::lockKey(const SavedMenuKey &key)
{
    if (!m_db.dialect().isServer())
        return {};
    // Held until the transaction ends. Two keys with one hash only wait for each other.
    const QString lock = QStringList{m_db.table(m_table), dateText(key.date), QString::number(key.pointOfSaleId),
                                     key.variantName}
                             .join(QChar(0x1F));
    auto locked = m_db.scalar(u"SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"_s, {lock});
    if (!locked)
        return locked.error();
    return {};
}

shell::Status SavedMenuRepository::insertRows(const SavedMenuKey &key, const QList<SavedMenuRow> &rows)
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
    const QString rowMarks = u'(' + marks.join(u", "_s) + u')';
    const QString insert = u"INSERT INTO "_s + m_db.table(m_table) + u" ("_s + cols.join(u", "_s) + u") VALUES "_s;
    const QString date = dateText(key.date);

    if (m_db.dialect().isServer())
        return insertRowsAsArrays(key, rows, withDishNumbers);

    // Many rows to a statement: a menu is a few statements, not one per line.
    constexpr int kRowsPerStatement = 50;
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, rows.size() - first);
        QVariantList values;
        values.reserve(count * cols.size());
        for (qsizetype i = first; i < first + count; ++i) {
            const SavedMenuRow &row = rows.at(i);
            values << row.productCode << row.output << row.dishName << row.markupPercent << row.cost << row.gross
                   << row.net << row.shortName << row.fullName << row.recipeBaseName << date << key.pointOfSaleId
                   << key.variantName;
            if (withDishNumbers)
                values << row.dishNumber;
        }
        QStringList tuples;
        for (qsizetype i = 0; i < count; ++i)
            tuples << rowMarks;
        if (auto n = m_db.exec(insert + tuples.join(u", "_s), values); !n)
            return n.error();
    }
    return {};
}

// On a server all the rows of a menu go in one statement, a column to a bound array: a few
// values to bind and parse where rows of placeholders would be thousands.
shell::Status SavedMenuRepository::insertRowsAsArrays(const SavedMenuKey &key, const QList<SavedMenuRow> &rows,
                                                      bool withDishNumbers)
{
    if (rows.isEmpty())
        return {};
    struct Column
    {
        QString name;
        QString type;
        std::function<QVariant(const SavedMenuRow &)> value;
    };
    QList<Column> columns = {
        {savedMenus::kProductCode, u"integer"_s, [](const SavedMenuRow &r) { return r.productCode; }},
        {savedMenus::kOutput, u"double precision"_s, [](const SavedMenuRow &r) { return QVariant(r.output); }},
        {savedMenus::kDishName, u"text"_s, [](const SavedMenuRow &r) { return QVariant(r.dishName); }},
        {savedMenus::kMarkupPercent, u"double precision"_s, [](const SavedMenuRow &r) { return QVariant(r.markupPercent); }},
        {savedMenus::kCost, u"double precision"_s, [](const SavedMenuRow &r) { return QVariant(r.cost); }},
        {savedMenus::kGross, u"double precision"_s, [](const SavedMenuRow &r) { return QVariant(r.gross); }},
        {savedMenus::kNet, u"double precision"_s, [](const SavedMenuRow &r) { return QVariant(r.net); }},
        {savedMenus::kShortName, u"text"_s, [](const SavedMenuRow &r) { return QVariant(r.shortName); }},
        {savedMenus::kFullName, u"text"_s, [](const SavedMenuRow &r) { return QVariant(r.fullName); }},
        {savedMenus::kRecipeBaseName, u"text"_s, [](const SavedMenuRow &r) { return QVariant(r.recipeBaseName); }},
    };
    if (withDishNumbers)
        columns.append({savedMenus::kDishNumber, u"integer"_s, [](const SavedMenuRow &r) { return r.dishNumber; }});
    QStringList names, arrays, aliases;
    // In the order of the statement's placeholders: the key's three values, then the arrays.
    QVariantList binds{dateText(key.date), key.pointOfSaleId, key.variantName};
    for (const Column &c : std::as_const(columns)) {
        names << quoteIdent(c.name);
        arrays << u"?::%1[]"_s.arg(c.type);
        aliases << u"v"_s + QString::number(aliases.size());
        QVariantList values;
        values.reserve(rows.size());
        for (const SavedMenuRow &r : rows)
            values << c.value(r);
        binds << arrayLiteral(values);
    }
    for (const QString &c : {savedMenus::kDate, savedMenus::kPointOfSaleId, savedMenus::kVariantName})
        names << quoteIdent(c);
    // In the order given, which the stored order keeps.
    const QString sql = u"INSERT INTO %1 (%2) SELECT %3, ?, ?::integer, ? FROM unnest(%4) WITH ORDINALITY AS u(%3, n)"
                        " ORDER BY n"_s.arg(m_db.table(m_table), names.join(u", "_s), aliases.join(u", "_s),
                                           arrays.join(u", "_s));
    if (auto n = m_db.exec(sql, binds); !n)
        return n.error();
    return {};
}

shell::Result<SavedMenuRepository::SaveOutcome> SavedMenuRepository::save(const SavedMenuKey &key,
                                                                          const QList<SavedMenuRow> &rows,
                                                                          bool overwrite)
{
    SaveOutcome outcome = SaveOutcome::Saved;
    auto done = inTransaction(m_db, Transaction::Write, [&]() -> shell::Status {
        if (auto s = lockKey(key); !s)
            return s;
        if (!overwrite) {
            auto found = exists(key);
            if (!found)
                return found.error();
            if (*found) {
                outcome = SaveOutcome::AlreadySaved;
                return {};
            }
        }
        if (auto n = m_db.exec(u"DELETE FROM "_s + m_db.table(m_table) + keyCondition(), keyValues(key)); !n)
            return n.error();
        return insertRows(key, rows);
    });
    if (!done)
        return done.error();
    return outcome;
}

shell::Status SavedMenuRepository::replace(const SavedMenuKey &key, const QList<SavedMenuRow> &rows)
{
    auto saved = save(key, rows, true);
    if (!saved)
        return saved.error();
    return {};
}

shell::Result<int> SavedMenuRepository::remove(const SavedMenuKey &key)
{
    return m_db.exec(u"DELETE FROM "_s + m_db.table(m_table) + keyCondition(), keyValues(key));
}

shell::Result<QList<SavedMenuDate>> SavedMenuRepository::dates()
{
    // The (Date, ID_Real) pairs of GROUP BY Date, ID_Real. Without the index statistics, but with
    // the index on (Date, ID_Real, ...), they are found by seeking from one pair to the next
    // instead of reading every row of years of menus: the dates, the points of sale of each
    // date, pairs whose point is Null and rows without a date. Date is the text dd.mm.yyyy:
    // calendar order is year, month, day.
    const QString t = m_db.table(m_table);
    const QString d = quoteIdent(savedMenus::kDate);
    const QString r = quoteIdent(savedMenus::kPointOfSaleId);
    QString pairs = u"SELECT %2, %3 FROM %1 GROUP BY %2, %3"_s.arg(t, d, r);
    if (indexHoldsManyRowsPerGroup(2)) {
        // The engine itself seeks from one distinct pair to the next in the index: one seek a
        // pair (DISTINCT lists the pairs GROUP BY lists, Null equal to Null).
        pairs = u"SELECT DISTINCT %2, %3 FROM %1"_s.arg(t, d, r);
    } else if (hasIndexOn({savedMenus::kDate, savedMenus::kPointOfSaleId})) {
        pairs = u"WITH RECURSIVE"
                " dates(d) AS (SELECT MIN(%2) FROM %1"
                "  UNION ALL SELECT (SELECT MIN(%2) FROM %1 WHERE %2 > dates.d) FROM dates"
                "  WHERE dates.d IS NOT NULL),"
                " pairs(d, r) AS (SELECT d, (SELECT MIN(%3) FROM %1 WHERE %2 = dates.d) FROM dates"
                "  WHERE d IS NOT NULL"
                "  UNION ALL SELECT d, (SELECT MIN(%3) FROM %1 WHERE %2 = pairs.d AND %3 > pairs.r)"
                "  FROM pairs WHERE r IS NOT NULL)"
                " SELECT d AS %2, r AS %3 FROM pairs WHERE r IS NOT NULL"
                " UNION ALL SELECT d, NULL FROM dates"
                " WHERE d IS NOT NULL AND EXISTS (SELECT 1 FROM %1 WHERE %2 = dates.d AND %3 IS NULL)"
                " UNION ALL SELECT %2, %3 FROM %1 WHERE %2 IS NULL GROUP BY %2, %3"_s.arg(t, d, r);
    }
    QList<SavedMenuDate> out;
    const QString sql = u"SELECT %1, %2 FROM ("_s.arg(d, r) + pairs
        + u") AS saved ORDER BY substr(%1, 7, 4), substr(%1, 4, 2), substr(%1, 1, 2), %2, %1"_s.arg(d, r);
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &row) { out.append({row.text(0), row.value(1)}); }); !s)
        return s.error();
    return out;
}

shell::Result<QList<SavedVariants>> SavedMenuRepository::variantsByDate()
{
    // The (Date, ID_Real, NameMenu) groups with the first row of each, MIN(ID).
    QString groups = u"SELECT {D}, {R}, {N}, MIN({ID}) AS first_id FROM {T} GROUP BY {D}, {R}, {N}"_s;
    if (indexHoldsManyRowsPerGroup(3)) {
        // The engine seeks from one distinct group to the next in the index, and the first row of
        // a group is one more seek into the page it just read.
        groups = u"SELECT g.{D}, g.{R}, g.{N}, (SELECT MIN(m.{ID}) FROM {T} AS m"
                 " WHERE m.{D} IS g.{D} AND m.{R} IS g.{R} AND m.{N} IS g.{N}) AS first_id"
                 " FROM (SELECT DISTINCT {D}, {R}, {N} FROM {T}) AS g"_s;
    } else if (!m_db.dialect().isServer()
               && hasIndexOn({savedMenus::kDate, savedMenus::kPointOfSaleId, savedMenus::kVariantName})) {
        // In an SQLite file with the index on (Date, ID_Real, NameMenu) the groups are found by
        // seeking from one to the next in index order (where Null comes first) instead of
        // reading every row of years of menus: a few seeks a day, one after the other, so that
        // each day's pages are read once. A row of g is one step: 'D' a date d (Null: no more);
        // 'F' its first point of sale r (Null for rows without one); 'A' a group of (d, r) in k,
        // "ID:=name" (its first row and its name; "ID:" for a Null name), or Null when (d, r)
        // has no more; 'P' the next point of sale of d, Null when d has no more.
        groups = u"WITH RECURSIVE g(p, d, r, k) AS ("
                 " SELECT 'D', (SELECT MIN({D}) FROM {T}), NULL, NULL"
                 " UNION ALL SELECT"
                 "  CASE p WHEN 'A' THEN (CASE WHEN k IS NULL THEN 'P' ELSE 'A' END)"
                 "   WHEN 'D' THEN 'F' WHEN 'F' THEN 'A' ELSE (CASE WHEN r IS NULL THEN 'D' ELSE 'A' END) END,"
                 "  CASE WHEN p = 'P' AND r IS NULL THEN (SELECT MIN({D}) FROM {T} WHERE {D} > g.d) ELSE d END,"
                 "  CASE WHEN p = 'A' AND k IS NULL THEN (CASE WHEN r IS NULL"
                 "    THEN (SELECT MIN({R}) FROM {T} WHERE {D} = g.d)"
                 "    ELSE (SELECT MIN({R}) FROM {T} WHERE {D} = g.d AND {R} > g.r) END)"
                 "   WHEN p = 'D' THEN (SELECT {R} FROM {T} WHERE {D} = g.d ORDER BY {R} LIMIT 1)"
                 "   ELSE r END,"
                 "  CASE WHEN p = 'A' AND k IS NOT NULL THEN (CASE WHEN substr(k, instr(k, ':') + 1, 1) = '='"
                 "    THEN (SELECT {ID} || ':=' || {N} FROM {T} WHERE {D} = g.d AND {R} IS g.r"
                 "     AND {N} > substr(g.k, instr(g.k, ':') + 2) ORDER BY {N}, {ID} LIMIT 1)"
                 "    ELSE (SELECT {ID} || ':=' || {N} FROM {T} WHERE {D} = g.d AND {R} IS g.r"
                 "     AND {N} IS NOT NULL ORDER BY {N}, {ID} LIMIT 1) END)"
                 "   WHEN p = 'F' OR p = 'P' AND r IS NOT NULL THEN (SELECT {ID} || ':' || coalesce('=' || {N}, '')"
                 "    FROM {T} WHERE {D} = g.d AND {R} IS g.r ORDER BY {N}, {ID} LIMIT 1)"
                 "  END"
                 " FROM g WHERE NOT (p = 'D' AND d IS NULL))"
                 " SELECT d AS {D}, r AS {R},"
                 "  CASE WHEN substr(k, instr(k, ':') + 1, 1) = '=' THEN substr(k, instr(k, ':') + 2) END AS {N},"
                 "  CAST(substr(k, 1, instr(k, ':') - 1) AS INTEGER) AS first_id"
                 " FROM g WHERE p = 'A' AND k IS NOT NULL"
                 " UNION ALL SELECT {D}, {R}, {N}, MIN({ID}) FROM {T} WHERE {D} IS NULL GROUP BY {D}, {R}, {N}"_s;
    }
    // The pairs in the order of dates(); the names of a pair together, in the order first written.
    QString sql = u"SELECT {D}, {R}, {N} FROM ("_s + groups
        + u") AS saved ORDER BY substr({D}, 7, 4), substr({D}, 4, 2), substr({D}, 1, 2), {R}, {D}, first_id"_s;
    sql.replace(u"{T}"_s, m_db.table(m_table))
        .replace(u"{D}"_s, quoteIdent(savedMenus::kDate))
        .replace(u"{R}"_s, quoteIdent(savedMenus::kPointOfSaleId))
        .replace(u"{N}"_s, quoteIdent(savedMenus::kVariantName))
        .replace(u"{ID}"_s, quoteIdent(savedMenus::kId));
    QList<SavedVariants> out;
    QVariant lastDate, lastPoint;
    auto s = m_db.select(sql, {}, [&](const Database::Row &row) {
        const QVariant date = row.value(0);
        const QVariant point = row.value(1);
        if (out.isEmpty() || !sameStoredValue(date, lastDate) || !sameStoredValue(point, lastPoint)) {
            out.append({row.text(0), point, {}});
            lastDate = date;
            lastPoint = point;
        }
        out.last().variantNames.append(row.text(2));
    });
    if (!s)
        return s.error();
    return out;
}

} // namespace data

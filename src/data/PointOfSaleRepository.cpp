/*
 * Keeps the list of points of sale: reading it whole, by list position or by name, and adding,
 * renaming and deleting rows. all() and at() sort by the same stored order, which is what makes a
 * position in the shown list lead to the right row. Changes go by ID, so a caller holding a
 * position must first turn it into a point of sale through at().
 */
#include "data/PointOfSaleRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

// Expects the ID in column 0 and the name in column 1, as all() and at() select them. The Null
// flag is kept apart because the text alone can't tell a Null name from an empty one.
PointOfSale readPoint(const Database::Row &r)
{
    return {storedInt(r.value(0)).value_or(0), r.text(1), r.isNull(1)};
}

} // namespace

shell::Result<QList<PointOfSale>> PointOfSaleRepository::all()
{
    QList<PointOfSale> out;
    const QString sql = u"SELECT %1, %2 FROM %3 ORDER BY %4"_s.arg(quoteIdent(pointsOfSale::kId), quoteIdent(pointsOfSale::kName),
                                                                  m_db.table(m_table), m_db.storedOrder());
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) { out.append(readPoint(r)); }); !s)
        return s.error();
    return out;
}

shell::Result<std::optional<PointOfSale>> PointOfSaleRepository::at(int position)
{
    std::optional<PointOfSale> found;
    // Positions start at 1 and offsets at 0: position 3 skips 2 rows. The check keeps 0 and below
    // from becoming a negative offset. Past the last row the callback doesn't run and `found`
    // stays empty.
    if (position < 1)
        return found;
    const QString sql = u"SELECT %1, %2 FROM %3 ORDER BY %4 LIMIT 1 OFFSET ?"_s.arg(
        quoteIdent(pointsOfSale::kId), quoteIdent(pointsOfSale::kName), m_db.table(m_table), m_db.storedOrder());
    if (auto s = m_db.select(sql, {position - 1}, [&](const Database::Row &r) { found = readPoint(r); }); !s)
        return s.error();
    return found;
}

// The comparison is an SQL equality, so a row with a Null name is not found, not even by an empty
// name.
shell::Result<std::optional<int>> PointOfSaleRepository::idByName(const QString &name)
{
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1"_s.arg(quoteIdent(pointsOfSale::kId),
                                                                                   m_db.table(m_table),
                                                                                   quoteIdent(pointsOfSale::kName),
                                                                                   m_db.storedOrder()),
                         {name});
    if (!v)
        return v.error();
    return v->isValid() ? storedInt(*v) : std::nullopt;
}

shell::Result<int> PointOfSaleRepository::add(const QString &name)
{
    auto id = m_db.insert(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(m_db.table(m_table), quoteIdent(pointsOfSale::kName)),
                          {name});
    if (!id)
        return id.error();
    return int(*id);
}

shell::Result<bool> PointOfSaleRepository::rename(int id, const QString &name)
{
    auto n = m_db.exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(m_db.table(m_table), quoteIdent(pointsOfSale::kName),
                                                               quoteIdent(pointsOfSale::kId)),
                       {name, id});
    if (!n)
        return n.error();
    return *n > 0;
}

// The statement deletes the point's own row and leaves the price table alone. Rules that still
// name the ID are skipped by the join in MarkupRuleRepository::ofProduct(), but markupsAt() reads
// them still.
shell::Result<bool> PointOfSaleRepository::remove(int id)
{
    auto n = m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(m_db.table(m_table), quoteIdent(pointsOfSale::kId)), {id});
    if (!n)
        return n.error();
    return *n > 0;
}

} // namespace data

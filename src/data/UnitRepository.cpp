/*
 * Looks up units and their conversion factors without ever writing to the table. A factor may be
 * stored as number, text or Null, so factorOf() and factors() convert it with storedNumber() and
 * put 1 in place of an unusable one. Both also refuse to choose between rows that share an ID; a
 * change to either rule has to be made in both.
 */
#include "data/UnitRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace data {

shell::Result<QList<Unit>> UnitRepository::all()
{
    QList<Unit> out;
    const QString sql = u"SELECT %1, %2, %3 FROM %4 ORDER BY %5"_s.arg(quoteIdent(units::kId), quoteIdent(units::kShortName),
                                                                      quoteIdent(units::kFactor), m_db.table(m_table),
                                                                      m_db.storedOrder());
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) {
            // The factor stays as stored, so callers can still tell Null or odd text from a real
            // 1.
            out.append({storedInt(r.value(0)).value_or(0), r.text(1), r.value(2)});
        });
        !s)
        return s.error();
    return out;
}

shell::Result<std::optional<double>> UnitRepository::factorOf(int id)
{
    QList<QVariant> factors;
    // Two rows are enough to tell a single match from a duplicate.
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ? LIMIT 2"_s.arg(quoteIdent(units::kFactor), m_db.table(m_table),
                                                                       quoteIdent(units::kId));
    if (auto s = m_db.select(sql, {id}, [&](const Database::Row &r) { factors.append(r.value(0)); }); !s)
        return s.error();
    if (factors.size() != 1)
        return std::optional<double>();
    // A factor of 2.5 gives 2.5; Null or "abc" gives 1.0.
    return std::optional<double>(storedNumber(factors.first()).value_or(1.0));
}

shell::Result<QHash<int, std::optional<double>>> UnitRepository::factors()
{
    QHash<int, QList<QVariant>> byId;
    const QString sql = u"SELECT %1, %2 FROM %3"_s.arg(quoteIdent(units::kId), quoteIdent(units::kFactor),
                                                      m_db.table(m_table));
    if (auto s = m_db.select(sql, {}, [&](const Database::Row &r) {
            // Rows without a usable ID are left out, whereas all() lists them with ID 0.
            if (const std::optional<int> id = storedInt(r.value(0)))
                byId[*id].append(r.value(1));
        });
        !s)
        return s.error();
    QHash<int, std::optional<double>> out;
    // Rows (1, 2.5), (2, 10), (2, 10) give 2.5 for ID 1 and nothing for ID 2: duplicates are
    // refused even when their factors agree.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        out.insert(it.key(), it->size() == 1 ? std::optional<double>(storedNumber(it->first()).value_or(1.0)) : std::nullopt);
    return out;
}

shell::Result<std::optional<int>> UnitRepository::idByShortName(const QString &shortName)
{
    auto v = m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1"_s.arg(
                             quoteIdent(units::kId), m_db.table(m_table), quoteIdent(units::kShortName), m_db.storedOrder()),
                         {shortName});
    if (!v)
        return v.error();
    // Nothing when no row matches, and also when the first match has an ID that is not a number.
    return v->isValid() ? storedInt(*v) : std::nullopt;
}

} // namespace data

#pragma once
// What the SQL of the two engines does differently: SQLite, the embedded default, and a
// PostgreSQL server. Everything else is written once and runs on both; the repositories ask the
// dialect of their database for the few pieces below instead of spelling them per engine.

#include <QSqlDatabase>
#include <QString>

namespace data {

enum class Engine { Sqlite, Postgres };

class SqlDialect
{
public:
    explicit SqlDialect(Engine engine = Engine::Sqlite) : m_engine(engine) {}
    // The engine of an open connection, by its driver.
    static SqlDialect of(const QSqlDatabase &db);

    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::Postgres; }

    // The column that gives the order in which rows were stored: SQLite's rowid; on the server
    // a hidden identity column every table of the program carries (kStoredOrderColumn).
    // `alias` qualifies it ("p" gives p.rowid).
    QString storedOrder(const QString &alias = QString()) const;
    // The 1-based position of `needle` in `haystack` (0 when absent), both SQL expressions.
    QString findText(const QString &haystack, const QString &needle) const;
    // `column` compared with one bound name the way the engine compares table names: SQLite
    // ignores the case of Latin letters, PostgreSQL takes a quoted name exactly as written.
    QString sameName(const QString &column) const;
    // `column` equal to one bound value, Null equal to Null.
    QString sameValue(const QString &column) const;
    // The server's column type for a column declared `declared` in an SQLite file: the types
    // of the program's own definitions, and an affinity guess for columns of old files.
    QString columnType(const QString &declared) const;

private:
    Engine m_engine;
};

// The hidden column that keeps the stored order of every table on the server.
inline const QString kStoredOrderColumn = QStringLiteral("_row");

} // namespace data

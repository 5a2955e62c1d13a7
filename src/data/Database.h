#pragma once
// One open database: a file of the data root, or one schema of a server data root. It works
// through its connection (its own for a file, one shared by the three schemas of a server), which
// owns the statements prepared on it and the running transaction; the start-up opens one per
// file and hands it to the repositories, the command line and the tests make their own. Nothing
// here is process-wide.
//
// Every statement takes its values bound; table names enter SQL text only through table().
// What the engines spell differently comes from dialect(). Failures come back as errors naming
// the file (or the server and schema), never as message boxes.

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/SqlIdentifier.h"
#include "shell/Result.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace data {

class Connection;

// A column as the engine describes it.
struct StoredColumn
{
    QString name;
    QString type;          // as declared (SQLite) or as the server names it
    bool autoKey = false;  // a key the engine numbers (AUTOINCREMENT, an identity column)
};

// What a database file held at one moment, to tell whether a list read from it is still what it
// holds: equal marks mean that nothing was stored in between, by this connection or any other.
struct ChangeMark
{
    qint64 changes = 0;     // rows this connection changed so far
    qint64 dataVersion = 0; // commits of other connections, by the engine's count
    qint64 schemaVersion = 0;
    bool operator==(const ChangeMark &) const = default;
};

// What an edit of one row found when it was stored.
enum class RowEdit {
    Saved,            // the row held what the user had read, and now holds the edit
    ChangedMeanwhile, // another user changed the row since it was read; nothing was stored
    Gone,             // the row is no longer there
};

class Database
{
public:
    // Opens an SQLite file for shared reading and writing (WAL journal, a busy timeout, so that
    // a second copy of the program waits for a lock instead of failing) and brings the schema
    // of `kind` up to date. The file must exist and be a database: probeDatabaseFile first.
    static shell::Result<std::unique_ptr<Database>> openFile(const QString &path, DbFile kind,
                                                             const TableNames &names);
    // Opens `path` without a schema of the program (fixtures, tools, the importer's output).
    static shell::Result<std::unique_ptr<Database>> openPlainFile(const QString &path);
    // Works on a connection opened elsewhere; the connection stays open when this object goes.
    static std::unique_ptr<Database> adopt(const QSqlDatabase &connection, const QString &path);
    // One schema of a server connection; `label` names it in messages.
    static std::unique_ptr<Database> onSchema(std::shared_ptr<Connection> connection, const QString &schema,
                                              const QString &label);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The file (or server schema) for messages.
    const QString &path() const { return m_path; }
    QSqlDatabase connection() const;
    const std::shared_ptr<Connection> &sharedConnection() const { return m_connection; }
    const SqlDialect &dialect() const;
    // The server schema; empty for a file.
    const QString &schema() const { return m_schema; }

    // A table name as SQL text: quoted, inner quotes doubled; on a server qualified by the schema.
    QString table(const QString &name) const;
    // The column of the stored order (dialect().storedOrder()).
    QString storedOrder(const QString &alias = QString()) const { return dialect().storedOrder(alias); }

    // One row handed to a reader: the values of the columns the statement selects, in order.
    class Row
    {
    public:
        explicit Row(const QSqlQuery &q) : m_query(q) {}
        QVariant value(int column) const;
        QString text(int column) const;      // Null and a missing value read as an empty text
        bool isNull(int column) const;

    private:
        const QSqlQuery &m_query;
    };
    using RowReader = std::function<void(const Row &)>;

    // Runs a SELECT and hands every row to `read`, in the order the engine gives them.
    shell::Status select(const QString &sql, const QVariantList &binds, const RowReader &read);
    // The first column of the first row; an invalid QVariant when there is no row (a Null value
    // is a valid null QVariant).
    shell::Result<QVariant> scalar(const QString &sql, const QVariantList &binds = {});
    // INSERT, UPDATE, DELETE: the number of rows changed.
    shell::Result<int> exec(const QString &sql, const QVariantList &binds = {});
    // INSERT of one row: the key the engine gave it in `keyColumn` (SQLite: the rowid).
    shell::Result<qint64> insert(const QString &sql, const QVariantList &binds,
                                 const QString &keyColumn = QStringLiteral("ID"));
    // A statement that takes no values and is not worth keeping (PRAGMA, DDL).
    shell::Status run(const QString &sql);

    // The file's change mark now; nothing on a server, which keeps no such count (what was read
    // from it is read again).
    shell::Result<std::optional<ChangeMark>> changeMark();

    // Stores `changes` into the row of `table` where `keyExpression` (SQL text: a quoted column
    // or dialect().storedOrder()) is `key`, only while the `seen` columns still hold the values
    // the user read; otherwise says whether the row was changed meanwhile or is gone.
    shell::Result<RowEdit> updateIfUnchanged(const QString &table, const QString &keyExpression, const QVariant &key,
                                             const QList<QPair<QString, QVariant>> &seen,
                                             const QList<QPair<QString, QVariant>> &changes);

    bool tableExists(const QString &name);
    // Names of the tables in the order they were made (the engine's own tables left out).
    QStringList tables();
    // Names of the table's columns in their stored spelling; empty when the table is missing.
    // The server's hidden order column is not among them.
    QStringList columns(const QString &table);
    QList<StoredColumn> storedColumns(const QString &table);
    // The columns of every index of the table, in index order.
    QList<QStringList> indexes(const QString &table);

    // The engine's reason as the user reads it: the file, the statement's failure.
    shell::Error failure(const QString &reason) const;

private:
    friend class Transaction;
    Database(std::shared_ptr<Connection> connection, QString schema, QString path);

    std::shared_ptr<Connection> m_connection;
    QString m_schema;
    QString m_path;
};

// One transaction around a piece of work. Rolled back when it goes out of scope uncommitted.
// A transaction begun while another one runs on the same connection joins it: its commit does
// nothing, its rollback makes the outer commit fail, so that the work is whole or not at all.
class [[nodiscard]] Transaction
{
public:
    enum Kind {
        Default,
        // Takes the right to write at once (SQLite BEGIN IMMEDIATE), for work that reads what it
        // is about to replace: no other writer comes between the read and the write.
        Write,
        // Reads several tables as they were at one moment (a copy of a whole data root).
        Snapshot,
    };
    explicit Transaction(Database &db, Kind kind = Default);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when the engine refused to begin (error() says why); the work must not start.
    bool started() const { return m_started; }
    const shell::Error &error() const { return m_error; }
    shell::Status commit();
    void rollback();

private:
    Database &m_db;
    Connection &m_connection;
    bool m_started = false;
    bool m_done = false;
    bool m_outer = false;
    shell::Error m_error;
};

// Runs `body` in one transaction: committed when it succeeds, rolled back otherwise.
shell::Status inTransaction(Database &db, const std::function<shell::Status()> &body);
shell::Status inTransaction(Database &db, Transaction::Kind kind, const std::function<shell::Status()> &body);

} // namespace data

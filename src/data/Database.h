#pragma once
// One open database: a file of the data root (and, on a database server, one schema). It owns
// its connection and the statements prepared on it; the start-up opens one per file and hands
// it to the repositories, the command line and the tests make their own. Nothing here is
// process-wide.
//
// Every statement takes its values bound; table names enter SQL text only through table().
// Failures come back as errors naming the file, never as message boxes.

#include "data/Schema.h"
#include "data/SqlIdentifier.h"
#include "shell/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlQuery;

namespace data {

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

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The file (or server schema) for messages.
    const QString &path() const { return m_path; }
    QSqlDatabase connection() const { return m_db; }

    // A table name as SQL text: quoted, inner quotes doubled.
    QString table(const QString &name) const;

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
    // INSERT: the key (rowid) of the new row.
    shell::Result<qint64> insert(const QString &sql, const QVariantList &binds);
    // A statement that takes no values and is not worth keeping (PRAGMA, DDL).
    shell::Status run(const QString &sql);

    bool tableExists(const QString &name);
    // Names of the table's columns in their stored spelling; empty when the table is missing.
    QStringList columns(const QString &table);

    // The engine's reason as the user reads it: the file, the statement's failure.
    shell::Error failure(const QString &reason) const;

private:
    friend class Transaction;
    Database(const QSqlDatabase &db, QString path, bool owned);
    // The statement of `sql`, prepared on first use and kept; nullptr with *error on failure.
    QSqlQuery *prepared(const QString &sql, QString *error);
    QSqlQuery *bound(const QString &sql, const QVariantList &binds, QString *error);

    QSqlDatabase m_db;
    QString m_path;
    bool m_owned = false;
    QHash<QString, QSqlQuery *> m_statements;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
};

// One transaction around a piece of work. Rolled back when it goes out of scope uncommitted.
// A transaction begun while another one runs on the same database joins it: its commit does
// nothing, its rollback makes the outer commit fail, so that the work is whole or not at all.
class [[nodiscard]] Transaction
{
public:
    explicit Transaction(Database &db);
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
    bool m_started = false;
    bool m_done = false;
    bool m_outer = false;
    shell::Error m_error;
};

// Runs `body` in one transaction: committed when it succeeds, rolled back otherwise.
shell::Status inTransaction(Database &db, const std::function<shell::Status()> &body);

} // namespace data

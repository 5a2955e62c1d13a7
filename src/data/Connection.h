#pragma once
// One connection to an engine, shared by the Database objects that work through it: an SQLite
// file has its own; the three schemas of a server data root share one, so that work on them
// can be one transaction. It owns the statements prepared on it and the state of the running
// transaction, and, on a server, opens itself again after the link was lost.

#include "data/ServerAddress.h"
#include "data/SqlDialect.h"
#include "shell/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <memory>
#include <optional>

class QSqlQuery;
struct pg_conn;

namespace data {

// How long a statement on an SQLite file waits for another copy's lock before it fails.
constexpr int kBusyTimeoutMs = 5000;

// What the connected role may do with one table of the server (read once when connected).
struct TablePrivileges
{
    bool select = false;
    bool insert = false;
    bool update = false;
    bool remove = false;
    bool rowSecurity = false; // the table limits the rows a role sees by a policy
};

class Connection
{
public:
    static shell::Result<std::shared_ptr<Connection>> openFile(const QString &path);
    static shell::Result<std::shared_ptr<Connection>> openServer(const ServerAddress &address);
    // A connection opened elsewhere; it stays open when this object goes.
    static std::shared_ptr<Connection> adopt(const QSqlDatabase &db, const QString &label);

    ~Connection();
    Connection(const Connection &) = delete;

    // True while a connection of this process has the database file open. Opening and closing
    // the file by any other way then (even to read its header) would drop the locks the engine
    // holds on it: POSIX ends all of a process's locks on a file when it closes any descriptor
    // of that file, and another process could then checkpoint and remove the journal in use.
    static bool isFileOpenInThisProcess(const QString &path);
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase &db() { return m_db; }
    const SqlDialect &dialect() const { return m_dialect; }
    // The file, or the server's URI, for messages.
    const QString &label() const { return m_label; }
    // The role the server knows this connection by; empty for a file.
    const QString &role() const { return m_role; }

    // The statement of `sql`, prepared on first use and kept; nullptr with *error on failure.
    QSqlQuery *prepared(const QString &sql, QString *error);
    // Runs a prepared statement with its values. After a lost link, a statement outside a
    // transaction first opens the connection again; a read that finds the link lost is run once
    // more on the new one.
    QSqlQuery *run(const QString &sql, const QVariantList &binds, QString *error);
    // Before work that does not go through run() (DDL, a transaction's BEGIN).
    bool ensureOpen(QString *error);

    // The reason a user reads for a failed statement `sql` (or a failed BEGIN/COMMIT when empty).
    // Marks the connection lost when the engine lost its link.
    QString reason(const QSqlError &error, const QString &sql = QString());
    bool lost() const { return m_lost; }
    // What the user reads when the link to the server went in the middle of the work.
    static QString lostLinkText();

    // Bulk loading of a server table: COPY ... FROM STDIN in the text format, fed in chunks of
    // lines. A failure leaves the transaction to be rolled back.
    bool beginCopy(const QString &sql, QString *error);
    bool putCopyData(const QByteArray &lines, QString *error);
    bool endCopy(QString *error);
    // Ends a COPY that is not to be finished (the transaction fails anyway).
    void abortCopy();

    // The privileges of the connected role on the tables of `schemas`, read again.
    void readPrivileges(const QStringList &schemas);
    std::optional<TablePrivileges> privileges(const QString &schema, const QString &table) const;
    // A name of a table for messages ("цены и наценки"), by its schema and stored name.
    void setCaption(const QString &schema, const QString &table, const QString &caption);

    // Statements sent to the engine so far (preparations, runs, transaction begins and ends): a
    // server's round trips, for the benchmarks.
    quint64 statementsSent = 0;

    // Transaction state, kept here because every Database of the connection shares it.
    int transactionDepth = 0;
    bool rollbackOnly = false;

private:
    Connection(const QSqlDatabase &db, QString label, bool owned);
    bool reopen(QString *error);
    bool linkLost() const;
    ::pg_conn *pgConnection() const;
    QString copyFailure(const QString &fallback);
    QString refusalText(const QString &sql) const;
    void clearStatements();

    QSqlDatabase m_db;
    SqlDialect m_dialect;
    QString m_label;
    QString m_role;
    bool m_owned = false;
    QString m_openFile; // the canonical path counted in the open files of this process
    bool m_lost = false;
    QHash<QString, QSqlQuery *> m_statements;
    QHash<QString, TablePrivileges> m_privileges; // "schema.table"
    QStringList m_privilegeSchemas;
    QHash<QString, QString> m_captions;           // "schema.table"
};

// The engine's own text of an error; never empty.
QString engineText(const QSqlError &e);

} // namespace data

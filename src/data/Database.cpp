/*
 * Runs SQL for one database, a file or one schema of a server, and turns driver errors into
 * messages that name it. Statements go through a Connection that several Database objects may
 * share, and the dialect picks the wording where file and server differ. Transaction keeps its
 * nesting depth and its rollback mark on that connection, so transactions begun through different
 * schemas of one server join into one. Only the outermost of them really begins, commits or rolls
 * back.
 */
#include "data/Database.h"

#include "data/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace data {

// An empty schema marks a database whose tables are named without a prefix. The path serves error
// messages, so a server schema passes its label there.
Database::Database(std::shared_ptr<Connection> connection, QString schema, QString path)
    : m_connection(std::move(connection)), m_schema(std::move(schema)), m_path(std::move(path))
{
}

Database::~Database() = default;

// Opens the file and brings its tables up to date. When the migration fails, `opened` goes out of
// scope and the caller gets only the error.
shell::Result<std::unique_ptr<Database>> Database::openFile(const QString &path, DbFile kind,
                                                          const TableNames &names)
{
    auto opened = openPlainFile(path);
    if (!opened)
        return opened;
    QString reason;
    QSqlDatabase db = opened.value()->connection();
    if (!migrateSchema(db, kind, names, &reason))
        return shell::Error(u"Не удалось открыть файл базы «%1»:\n%2"_s.arg(path, reason), path);
    return opened;
}

// Opens the file without migrating it, so the tables stay as they are found.
shell::Result<std::unique_ptr<Database>> Database::openPlainFile(const QString &path)
{
    auto connection = Connection::openFile(path);
    if (!connection)
        return connection.error();
    return std::unique_ptr<Database>(new Database(std::move(connection.value()), QString(), path));
}

std::unique_ptr<Database> Database::adopt(const QSqlDatabase &connection, const QString &path)
{
    return std::unique_ptr<Database>(new Database(Connection::adopt(connection, path), QString(), path));
}

// The connection is shared, not owned alone: it lives until the last Database holding it is gone.
std::unique_ptr<Database> Database::onSchema(std::shared_ptr<Connection> connection, const QString &schema,
                                             const QString &label)
{
    return std::unique_ptr<Database>(new Database(std::move(connection), schema, label));
}

QSqlDatabase Database::connection() const
{
    return m_connection->db();
}

const SqlDialect &Database::dialect() const
{
    return m_connection->dialect();
}

QString Database::table(const QString &name) const
{
    if (m_schema.isEmpty())
        return quoteIdent(name);
    return quoteIdent(m_schema) + u'.' + quoteIdent(name);
}

shell::Error Database::failure(const QString &reason) const
{
    return shell::Error(u"Ошибка базы данных «%1»:\n%2"_s.arg(m_path, reason), m_path);
}

// Hands each row to `read` as it is fetched. The Row is a view of the running query, so the
// callback must copy out what it wants to keep. Rows already delivered are not taken back when a
// later fetch fails; callers have to drop them on an error, as tables() does.
shell::Status Database::select(const QString &sql, const QVariantList &binds, const RowReader &read)
{
    QString error;
    QSqlQuery *q = m_connection->run(sql, binds, &error);
    if (!q)
        return failure(error);
    const Row row(*q);
    while (q->next())
        read(row);
    // next() returns false both at the end of the rows and on a failure, and only the error tells
    // them apart. It is taken before finish(), which clears it.
    const QSqlError e = q->lastError();
    // A statement left open would hold its read snapshot: another connection's commit would
    // stay invisible to the next statement, and a checkpoint could not finish.
    q->finish();
    if (e.isValid())
        return failure(m_connection->reason(e, sql));
    return {};
}

// Gives the first column of the first row. An invalid QVariant means no row came, which is what
// tableExists and updateIfUnchanged test for.
shell::Result<QVariant> Database::scalar(const QString &sql, const QVariantList &binds)
{
    QString error;
    QSqlQuery *q = m_connection->run(sql, binds, &error);
    if (!q)
        return failure(error);
    QVariant v;
    // A NULL becomes a null value that still carries the column's type, so it stays valid and is
    // not mistaken for a missing row.
    if (q->next())
        v = q->value(0).isNull() ? QVariant(q->value(0).metaType()) : q->value(0);
    q->finish();
    return v;
}

shell::Result<int> Database::exec(const QString &sql, const QVariantList &binds)
{
    QString error;
    QSqlQuery *q = m_connection->run(sql, binds, &error);
    if (!q)
        return failure(error);
    // The count must be read before finish(): an inactive query reports -1.
    const int changed = q->numRowsAffected();
    q->finish();
    return changed;
}

// Returns the key of the new row. `keyColumn` matters on the server only; a file reports the key
// through the driver.
shell::Result<qint64> Database::insert(const QString &sql, const QVariantList &binds, const QString &keyColumn)
{
    // The server gives no rowid: the statement returns the key it made.
    const bool returning = dialect().isServer();
    const QString statement = returning ? sql + u" RETURNING "_s + quoteIdent(keyColumn) : sql;
    QString error;
    QSqlQuery *q = m_connection->run(statement, binds, &error);
    if (!q)
        return failure(error);
    qint64 id = 0;
    // A server statement that inserted nothing, such as one ending in ON CONFLICT DO NOTHING,
    // returns no row and gives 0.
    if (returning)
        id = q->next() ? q->value(0).toLongLong() : 0;
    else
        id = q->lastInsertId().toLongLong();
    q->finish();
    return id;
}

// Takes a statement without binds and uses a query of its own instead of Connection::run, so
// opening the link and counting the statement are done here by hand.
shell::Status Database::run(const QString &sql)
{
    QString error;
    if (!m_connection->ensureOpen(&error))
        return failure(error);
    QSqlQuery q(m_connection->db());
    ++m_connection->statementsSent;
    if (!q.exec(sql))
        return failure(m_connection->reason(q.lastError(), sql));
    return {};
}

// Saves `changes` only if the row still holds the values in `seen`, with the check and the write
// in one UPDATE. `keyExpression` goes into the SQL as it stands, so it must already be quoted, and
// `changes` must not be empty, or the SET list would be invalid SQL.
shell::Result<RowEdit> Database::updateIfUnchanged(const QString &tableName, const QString &keyExpression,
                                                   const QVariant &key, const QList<QPair<QString, QVariant>> &seen,
                                                   const QList<QPair<QString, QVariant>> &changes)
{
    QStringList assignments;
    QVariantList binds;
    for (const auto &[column, value] : changes) {
        assignments << quoteIdent(column) + u" = ?"_s;
        binds << value;
    }
    // Binds follow the placeholders from left to right: new values, key, seen values. Two changes
    // and three seen columns make 2 + 1 + 3 = 6 binds.
    QString where = keyExpression + u" = ?"_s;
    binds << key;
    for (const auto &[column, value] : seen) {
        where += u" AND "_s + dialect().sameValue(quoteIdent(column));
        binds << value;
    }
    auto changed = exec(u"UPDATE "_s + table(tableName) + u" SET "_s + assignments.join(u", "_s) + u" WHERE "_s + where,
                        binds);
    if (!changed)
        return changed.error();
    if (*changed > 0)
        return RowEdit::Saved;
    // No row matched, so the key alone is looked up. If a price was seen as 10 and is now 12, the
    // row is found and the answer is ChangedMeanwhile; if it was deleted, no row comes and the
    // answer is Gone.
    auto present = scalar(u"SELECT 1 FROM "_s + table(tableName) + u" WHERE "_s + keyExpression + u" = ?"_s, {key});
    if (!present)
        return present.error();
    return present->isValid() ? RowEdit::ChangedMeanwhile : RowEdit::Gone;
}

// Gives three counters that together show whether a file has changed since an earlier mark. A
// server has no such mark and gets an empty optional, which is not an error.
shell::Result<std::optional<ChangeMark>> Database::changeMark()
{
    if (dialect().isServer())
        return std::optional<ChangeMark>();
    std::optional<ChangeMark> mark;
    // data_version moves with every commit of another connection, of this process or another;
    // this connection's own changes are counted by total_changes.
    const QString sql = u"SELECT total_changes(), (SELECT data_version FROM pragma_data_version),"
                        " (SELECT schema_version FROM pragma_schema_version)"_s;
    if (auto s = select(sql, {}, [&](const Row &r) {
            mark = ChangeMark{r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toLongLong()};
        });
        !s)
        return s.error();
    return mark;
}

// A failed query also answers false, so false does not prove that the table is absent.
bool Database::tableExists(const QString &name)
{
    const auto found = dialect().isServer()
        ? scalar(u"SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = ?"_s, {m_schema, name})
        : scalar(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND "_s + dialect().sameName(u"name"_s), {name});
    return found.ok() && found->isValid();
}

// Lists tables by oid or rowid, not by name; a failed query gives an empty list. The escaped
// underscore makes the filter literal: sqlite_sequence is left out, while a table named sqliteX
// stays.
QStringList Database::tables()
{
    QStringList out;
    const QString sql = dialect().isServer()
        ? u"SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
          " WHERE n.nspname = ? AND c.relkind IN ('r', 'p') ORDER BY c.oid"_s
        : u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
          " ORDER BY rowid"_s;
    const QVariantList binds = dialect().isServer() ? QVariantList{m_schema} : QVariantList{};
    if (!select(sql, binds, [&](const Row &r) { out << r.text(0); }))
        return {};
    return out;
}

// Describes the columns in table order. autoKey means an identity column on the server and an
// AUTOINCREMENT key in a file.
QList<StoredColumn> Database::storedColumns(const QString &tableName)
{
    QList<StoredColumn> out;
    if (dialect().isServer()) {
        const QString sql = u"SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attidentity <> ''"
                            " FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                            " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                            " WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped"
                            " ORDER BY a.attnum"_s;
        const shell::Status read = select(sql, {m_schema, tableName}, [&](const Row &r) {
            // The stored-order column is kept out, so callers, columns() among them, do not see it
            // on a server.
            if (r.text(0) != kStoredOrderColumn)
                out.append({r.text(0), r.text(1), r.value(2).toBool()});
        });
        return read ? out : QList<StoredColumn>();
    }
    QSqlQuery q(m_connection->db());
    if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(tableName))))
        return out;
    QList<StoredColumn> columns;
    // Field 5 of table_info is the column's place in the primary key, counted from 1, with 0 for
    // columns outside it. autoKey is provisional until the loop below narrows it.
    while (q.next())
        columns.append({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() == 1});
    q.finish();
    // Only an INTEGER PRIMARY KEY declared AUTOINCREMENT keeps its numbers from being reused.
    auto definition = scalar(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {tableName});
    const bool autoincrement = definition && definition->toString().contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive);
    // All three conditions must hold: `id INTEGER PRIMARY KEY AUTOINCREMENT` keeps autoKey, and
    // the same column without AUTOINCREMENT loses it.
    for (StoredColumn &c : columns)
        c.autoKey = c.autoKey && autoincrement && c.type.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
    return columns;
}

QStringList Database::columns(const QString &tableName)
{
    QStringList out;
    // The server goes through storedColumns so that the stored-order column is hidden here too.
    if (dialect().isServer()) {
        for (const StoredColumn &c : storedColumns(tableName))
            out << c.name;
        return out;
    }
    QSqlQuery q(m_connection->db());
    if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(tableName))))
        return out;
    while (q.next())
        out << q.value(1).toString();
    return out;
}

// Gives one list of column names per index, in the order the index holds them.
QList<QStringList> Database::indexes(const QString &tableName)
{
    QList<QStringList> out;
    if (dialect().isServer()) {
        const QString sql = u"SELECT x.indexrelid, a.attname FROM pg_catalog.pg_index x"
                            " JOIN pg_catalog.pg_class t ON t.oid = x.indrelid"
                            " JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace"
                            " CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, position)"
                            " JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum"
                            " WHERE n.nspname = ? AND t.relname = ? ORDER BY x.indexrelid, k.position"_s;
        // The server sends one row per index column, sorted by index, and a new id starts a new
        // list: rows (501, a), (501, b), (502, c) become [a, b] and [c]. Without that ORDER BY an
        // index could be split over several lists.
        qint64 current = -1;
        const shell::Status read = select(sql, {m_schema, tableName}, [&](const Row &r) {
            const qint64 id = r.value(0).toLongLong();
            if (id != current || out.isEmpty()) {
                out.append(QStringList());
                current = id;
            }
            out.last() << r.text(1);
        });
        return read ? out : QList<QStringList>();
    }
    QSqlQuery list(m_connection->db());
    if (!list.exec(u"PRAGMA index_list(%1)"_s.arg(quoteIdent(tableName))))
        return out;
    // Names are gathered first, so that index_info does not run while index_list is still being
    // read.
    QStringList names;
    while (list.next())
        names << list.value(1).toString();
    for (const QString &name : std::as_const(names)) {
        QSqlQuery info(m_connection->db());
        if (!info.exec(u"PRAGMA index_info(%1)"_s.arg(quoteIdent(name))))
            continue;
        QStringList columns;
        while (info.next())
            columns << info.value(2).toString();
        out.append(columns);
    }
    return out;
}

QVariant Database::Row::value(int column) const
{
    return m_query.value(column);
}

// A NULL gives a null QString, so isNull() on the result can still tell it from an empty text.
QString Database::Row::text(int column) const
{
    const QVariant v = m_query.value(column);
    return v.isNull() ? QString() : v.toString();
}

bool Database::Row::isNull(int column) const
{
    return m_query.isNull(column);
}

// ---- Transaction ----

namespace {

// The statement that begins a transaction of `kind`; empty for the driver's own.
QString beginStatement(const SqlDialect &dialect, Transaction::Kind kind)
{
    // BEGIN IMMEDIATE takes the file's write lock at once, so a competing writer is met here and
    // not halfway through the work. REPEATABLE READ lets every server statement see the same
    // moment, and READ ONLY makes the server refuse writes to its tables.
    switch (kind) {
    case Transaction::Write:
        return dialect.isServer() ? QString() : u"BEGIN IMMEDIATE"_s;
    case Transaction::Snapshot:
        return dialect.isServer() ? u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s : QString();
    case Transaction::Default:
        break;
    }
    return QString();
}

} // namespace

// Begins a transaction, or joins the one already open on the connection. A joined one ignores
// `kind`: Write inside a running Default does not take the write lock up front.
Transaction::Transaction(Database &db, Kind kind) : m_db(db), m_connection(*db.m_connection)
{
    if (m_connection.transactionDepth > 0) {
        m_outer = false;
        m_started = true;
        ++m_connection.transactionDepth;
        return;
    }
    QString error;
    // On a failure m_started stays false and the depth is untouched, so commit() returns the
    // stored error and the destructor does nothing.
    if (!m_connection.ensureOpen(&error)) {
        m_error = m_db.failure(error);
        return;
    }
    const QString begin = beginStatement(m_connection.dialect(), kind);
    ++m_connection.statementsSent;
    bool begun = false;
    if (begin.isEmpty()) {
        begun = m_connection.db().transaction();
        if (!begun)
            error = m_connection.reason(m_connection.db().lastError());
    } else {
        QSqlQuery q(m_connection.db());
        begun = q.exec(begin);
        if (!begun)
            error = m_connection.reason(q.lastError(), begin);
    }
    if (!begun) {
        m_error = m_db.failure(error);
        return;
    }
    // The shared state is set only after the begin succeeded. Clearing rollbackOnly keeps an
    // earlier transaction's mark from spoiling this one.
    m_outer = true;
    m_started = true;
    m_connection.transactionDepth = 1;
    m_connection.rollbackOnly = false;
}

// Leaving the scope without a commit, by an early return for example, undoes the work.
Transaction::~Transaction()
{
    if (m_started && !m_done)
        rollback();
}

shell::Status Transaction::commit()
{
    if (!m_started)
        return m_error;
    if (m_done)
        return {};
    // Marked done and counted down before the outcome is known, so no path below leaves the depth
    // too high or lets the destructor roll back again.
    m_done = true;
    --m_connection.transactionDepth;
    // An inner commit writes nothing and reports success; whether the work lasts is settled by the
    // outermost one.
    if (!m_outer)
        return {};
    if (m_connection.lost()) {
        // The server has rolled the work back itself when the link went.
        m_connection.rollbackOnly = false;
        m_error = m_db.failure(Connection::lostLinkText());
        return m_error;
    }
    // An inner transaction was rolled back earlier. Even if the outer code ignored that and went
    // on to commit, everything is undone and the caller gets an error.
    if (m_connection.rollbackOnly) {
        m_connection.db().rollback();
        m_connection.rollbackOnly = false;
        m_error = m_db.failure(u"часть работы не удалась, изменения отменены"_s);
        return m_error;
    }
    ++m_connection.statementsSent;
    // A failed commit can leave the transaction open, so it is rolled back. The reason is read
    // first, since the rollback may replace the driver's last error.
    if (!m_connection.db().commit()) {
        m_error = m_db.failure(m_connection.reason(m_connection.db().lastError()));
        if (!m_connection.lost())
            m_connection.db().rollback();
        return m_error;
    }
    return {};
}

void Transaction::rollback()
{
    if (!m_started || m_done)
        return;
    m_done = true;
    --m_connection.transactionDepth;
    // There are no savepoints, so an inner part cannot be undone alone. It only sets the mark that
    // turns the outermost commit into a rollback.
    if (!m_outer) {
        m_connection.rollbackOnly = true;
        return;
    }
    if (!m_connection.lost())
        m_connection.db().rollback();
    m_connection.rollbackOnly = false;
}

shell::Status inTransaction(Database &db, const std::function<shell::Status()> &body)
{
    return inTransaction(db, Transaction::Default, body);
}

// Runs `body` between begin and commit; if the begin fails, `body` is not called. An error from
// `body` rolls back and is returned unchanged. Success from `body` is not yet final, as the commit
// can still fail, and its status is then the result.
shell::Status inTransaction(Database &db, Transaction::Kind kind, const std::function<shell::Status()> &body)
{
    Transaction t(db, kind);
    if (!t.started())
        return t.error();
    if (shell::Status s = body(); !s) {
        t.rollback();
        return s;
    }
    return t.commit();
}

} // namespace data

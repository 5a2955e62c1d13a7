#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

using namespace Qt::StringLiterals;

namespace data {

namespace {

constexpr int kBusyTimeoutMs = 5000;

QString newConnectionName()
{
    static std::atomic<int> counter{0};
    return u"sebestoy-db-"_s + QString::number(++counter);
}

QString engineText(const QSqlError &e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? u"неизвестная ошибка базы данных"_s : text;
}

} // namespace

Database::Database(const QSqlDatabase &db, QString path, bool owned)
    : m_db(db), m_path(std::move(path)), m_owned(owned)
{
}

Database::~Database()
{
    qDeleteAll(m_statements);
    m_statements.clear();
    if (!m_owned)
        return;
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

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

shell::Result<std::unique_ptr<Database>> Database::openPlainFile(const QString &path)
{
    const QString name = newConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(kBusyTimeoutMs));
    if (!db.open()) {
        const QString reason = engineText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return shell::Error(u"Не удалось открыть файл базы «%1»:\n%2"_s.arg(path, reason), path);
    }
    {
        // A file on read-only media keeps its journal mode; it can still be read.
        QSqlQuery q(db);
        q.exec(u"PRAGMA journal_mode = WAL"_s);
    }
    return std::unique_ptr<Database>(new Database(db, path, true));
}

std::unique_ptr<Database> Database::adopt(const QSqlDatabase &connection, const QString &path)
{
    return std::unique_ptr<Database>(new Database(connection, path, false));
}

QString Database::table(const QString &name) const
{
    return quoteIdent(name);
}

shell::Error Database::failure(const QString &reason) const
{
    return shell::Error(u"Ошибка базы данных «%1»:\n%2"_s.arg(m_path, reason), m_path);
}

QSqlQuery *Database::prepared(const QString &sql, QString *error)
{
    if (QSqlQuery *q = m_statements.value(sql))
        return q;
    auto *q = new QSqlQuery(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        *error = engineText(q->lastError());
        delete q;
        return nullptr;
    }
    m_statements.insert(sql, q);
    return q;
}

QSqlQuery *Database::bound(const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery *q = prepared(sql, error);
    if (!q)
        return nullptr;
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds.at(i));
    if (!q->exec()) {
        *error = engineText(q->lastError());
        q->finish();
        return nullptr;
    }
    return q;
}

shell::Status Database::select(const QString &sql, const QVariantList &binds, const RowReader &read)
{
    QString error;
    QSqlQuery *q = bound(sql, binds, &error);
    if (!q)
        return failure(error);
    const Row row(*q);
    while (q->next())
        read(row);
    const QSqlError e = q->lastError();
    // A statement left open would hold its read snapshot: another connection's commit would
    // stay invisible to the next statement, and a checkpoint could not finish.
    q->finish();
    if (e.isValid())
        return failure(engineText(e));
    return {};
}

shell::Result<QVariant> Database::scalar(const QString &sql, const QVariantList &binds)
{
    QString error;
    QSqlQuery *q = bound(sql, binds, &error);
    if (!q)
        return failure(error);
    QVariant v;
    if (q->next())
        v = q->value(0).isNull() ? QVariant(q->value(0).metaType()) : q->value(0);
    q->finish();
    return v;
}

shell::Result<int> Database::exec(const QString &sql, const QVariantList &binds)
{
    QString error;
    QSqlQuery *q = bound(sql, binds, &error);
    if (!q)
        return failure(error);
    const int changed = q->numRowsAffected();
    q->finish();
    return changed;
}

shell::Result<qint64> Database::insert(const QString &sql, const QVariantList &binds)
{
    QString error;
    QSqlQuery *q = bound(sql, binds, &error);
    if (!q)
        return failure(error);
    const qint64 id = q->lastInsertId().toLongLong();
    q->finish();
    return id;
}

shell::Status Database::run(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return failure(engineText(q.lastError()));
    return {};
}

bool Database::tableExists(const QString &name)
{
    const auto found = scalar(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s,
                              {name});
    return found.ok() && found->isValid();
}

QStringList Database::columns(const QString &table)
{
    QStringList out;
    QSqlQuery q(m_db);
    if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(table))))
        return out;
    while (q.next())
        out << q.value(1).toString();
    return out;
}

QVariant Database::Row::value(int column) const
{
    return m_query.value(column);
}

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

Transaction::Transaction(Database &db) : m_db(db)
{
    if (m_db.m_transactionDepth > 0) {
        m_outer = false;
        m_started = true;
        ++m_db.m_transactionDepth;
        return;
    }
    if (!m_db.m_db.transaction()) {
        m_error = m_db.failure(engineText(m_db.m_db.lastError()));
        return;
    }
    m_outer = true;
    m_started = true;
    m_db.m_transactionDepth = 1;
    m_db.m_rollbackOnly = false;
}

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
    m_done = true;
    --m_db.m_transactionDepth;
    if (!m_outer)
        return {};
    if (m_db.m_rollbackOnly) {
        m_db.m_db.rollback();
        m_db.m_rollbackOnly = false;
        m_error = m_db.failure(u"часть работы не удалась, изменения отменены"_s);
        return m_error;
    }
    if (!m_db.m_db.commit()) {
        m_error = m_db.failure(engineText(m_db.m_db.lastError()));
        m_db.m_db.rollback();
        return m_error;
    }
    return {};
}

void Transaction::rollback()
{
    if (!m_started || m_done)
        return;
    m_done = true;
    --m_db.m_transactionDepth;
    if (!m_outer) {
        m_db.m_rollbackOnly = true;
        return;
    }
    m_db.m_db.rollback();
    m_db.m_rollbackOnly = false;
}

shell::Status inTransaction(Database &db, const std::function<shell::Status()> &body)
{
    Transaction t(db);
    if (!t.started())
        return t.error();
    if (shell::Status s = body(); !s) {
        t.rollback();
        return s;
    }
    return t.commit();
}

} // namespace data

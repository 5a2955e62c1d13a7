/*
 * Opens SQLite files and PostgreSQL servers through Qt's SQL drivers, keeps the prepared
 * statements and turns engine errors into text for the user. A statement goes from run() through
 * ensureOpen() and prepared() to the driver; a failure goes through reason(), which also notices a
 * dropped server link and sets m_lost. That flag makes the next call outside a transaction reopen
 * the session first. Bulk loading bypasses Qt and talks to libpq, in the order beginCopy,
 * putCopyData, then endCopy or abortCopy. Rights read in advance let refusalText() word a refusal.
 */
#include "data/Connection.h"

#include <QFileInfo>
#include <QHash>

#include "data/SqlIdentifier.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace data {

namespace {

QString newConnectionName()
{
    // Qt finds connections by name across the process, and adding one under a name in use replaces
    // the older, so the atomic counter gives each a fresh name.
    static std::atomic<int> counter{0};
    return u"sebestoy-db-"_s + QString::number(++counter);
}

// The server's words without its level and code ("ERROR:  x\n(42P01)" gives "x").
QString serverText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    static const QRegularExpression level(u"^(ERROR|FATAL|PANIC|ОШИБКА|ВАЖНО|ПАНИКА):\\s*"_s);
    text.remove(level);
    static const QRegularExpression code(u"\\s*\\([0-9A-Z]{5}\\)\\s*$"_s);
    text.remove(code);
    text = text.trimmed();
    return text.isEmpty() ? engineText(e) : text;
}

} // namespace

QString Connection::lostLinkText()
{
    return u"Связь с сервером базы данных прервана. Незаконченная работа не сохранена, сохранённые ранее "
           "данные не изменены; при следующем действии программа подключится к серверу заново."_s;
}

namespace {

// A statement whose repetition after a lost link changes nothing.
bool isRead(const QString &sql)
{
    // A statement that begins with WITH does not count, since it may contain an INSERT, UPDATE or
    // DELETE; run() then reports the lost link instead of repeating it.
    return sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive);
}

// Opens the server connection and sets up its session; the connected role goes to *role.
// Empty when it worked, else the reason.
QString openSession(QSqlDatabase &db, QString *role)
{
    if (!db.open())
        return serverText(db.lastError());
    QSqlQuery q(db);
    // Notices ("already exists, skipping") would go to standard error through libpq.
    if (!q.exec(u"SET client_min_messages TO warning"_s) || !q.exec(u"SELECT current_user"_s) || !q.next()) {
        const QString reason = serverText(q.lastError());
        // The query lets go of the connection before it closes; the reason was copied out first
        // because this reset clears the error.
        q = QSqlQuery();
        db.close();
        return reason;
    }
    *role = q.value(0).toString();
    return QString();
}

} // namespace

QString engineText(const QSqlError &e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? u"неизвестная ошибка базы данных"_s : text;
}

namespace {

// Files open through a connection of this process, by their canonical path, with a count.
QHash<QString, int> &openFiles()
{
    static QHash<QString, int> files;
    return files;
}

QString canonicalPath(const QString &path)
{
    // canonicalFilePath() resolves links, so two names of one file share a count, but it is empty
    // for a file that does not exist; the absolute path then stands in.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

bool Connection::isFileOpenInThisProcess(const QString &path)
{
    return openFiles().value(canonicalPath(path)) > 0;
}

Connection::Connection(const QSqlDatabase &db, QString label, bool owned)
    : m_db(db), m_dialect(SqlDialect::of(db)), m_label(std::move(label)), m_owned(owned)
{
    // Only an owned SQLite connection is counted: two on one file give 2, and the file counts as
    // open until both are gone. An adopted one leaves m_openFile empty, so the destructor skips
    // the count.
    if (m_owned && m_db.driverName() == u"QSQLITE"_s) {
        m_openFile = canonicalPath(m_db.databaseName());
        ++openFiles()[m_openFile];
    }
}

Connection::~Connection()
{
    // The order matters: statements go first, then the handle closes, then m_db is emptied,
    // because removeDatabase() wants no query or QSqlDatabase copy still using the name. An
    // adopted connection loses only its statements.
    clearStatements();
    if (!m_openFile.isEmpty() && --openFiles()[m_openFile] <= 0)
        openFiles().remove(m_openFile);
    if (!m_owned)
        return;
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

shell::Result<std::shared_ptr<Connection>> Connection::openFile(const QString &path)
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
    return std::shared_ptr<Connection>(new Connection(db, path, true));
}

shell::Result<std::shared_ptr<Connection>> Connection::openServer(const ServerAddress &address)
{
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s))
        return shell::Error(u"Не удалось подключиться к серверу базы данных «%1»: в системе нет драйвера PostgreSQL "
                            "для Qt (пакет libqt6sql6-psql)."_s.arg(address.uri),
                            address.uri);
    const QString name = newConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setConnectOptions(address.driverOptions());
    QString role;
    const QString reason = openSession(db, &role);
    if (!reason.isEmpty()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        QString text = u"Не удалось подключиться к серверу базы данных «%1»:\n%2"_s.arg(address.uri, reason);
        if (reason.contains(u"no password supplied"_s) || reason.contains(u"password authentication"_s))
            text += u"\nСервер ждёт пароль. Себестой не хранит паролей: запишите его в файл ~/.pgpass "
                    "(или в файл, названный переменной PGPASSFILE, или в файл служб)."_s;
        return shell::Error(text, address.uri);
    }
    auto c = std::shared_ptr<Connection>(new Connection(db, address.uri, true));
    c->m_role = role;
    return c;
}

std::shared_ptr<Connection> Connection::adopt(const QSqlDatabase &db, const QString &label)
{
    return std::shared_ptr<Connection>(new Connection(db, label, false));
}

void Connection::clearStatements()
{
    if (!m_lost) {
        qDeleteAll(m_statements);
        m_statements.clear();
        return;
    }
    // Each statement of a lost link tries to free itself on the server and warns that it cannot.
    static QtMessageHandler previous = nullptr;
    // The handler is a plain function pointer, so the lambda captures nothing and reaches the
    // former handler through the static variable. It is process-wide, so other messages are passed
    // on and the former handler is put back at once.
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.startsWith(u"Unable to free statement"_s) && previous)
            previous(type, context, text);
    });
    qDeleteAll(m_statements);
    m_statements.clear();
    qInstallMessageHandler(previous);
}

QSqlQuery *Connection::prepared(const QString &sql, QString *error)
{
    // Statements are found by their exact SQL text. The pointer stays owned by this connection
    // until the statements are cleared; running the same text again reuses the query and discards
    // its earlier rows.
    if (QSqlQuery *q = m_statements.value(sql))
        return q;
    auto *q = new QSqlQuery(m_db);
    // The server's driver reads a forward-only result row by row from the link, and drops the
    // rest when another statement runs meanwhile; a whole result is safe to interleave.
    q->setForwardOnly(!m_dialect.isServer());
    ++statementsSent;
    if (!q->prepare(sql)) {
        *error = reason(q->lastError(), sql);
        delete q;
        return nullptr;
    }
    m_statements.insert(sql, q);
    return q;
}

QSqlQuery *Connection::run(const QString &sql, const QVariantList &binds, QString *error)
{
    // The second pass is for one case: a SELECT outside a transaction that found the link lost.
    // Inside a transaction the earlier work went with the link, and a write may have reached the
    // server before the break, so neither is repeated. An ordinary error returns after the first
    // pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureOpen(error))
            return nullptr;
        QSqlQuery *q = prepared(sql, error);
        if (q) {
            for (int i = 0; i < binds.size(); ++i)
                q->bindValue(i, binds.at(i));
            ++statementsSent;
            if (q->exec())
                return q;
            *error = reason(q->lastError(), sql);
            q->finish();
        }
        if (!m_lost || transactionDepth > 0 || !isRead(sql))
            return nullptr;
    }
    return nullptr;
}

bool Connection::ensureOpen(QString *error)
{
    if (!m_lost)
        return true;
    // Reopening here would run the rest of the transaction on a new session without its first
    // part, so the depth must be back at 0 first.
    if (transactionDepth > 0) {
        *error = lostLinkText();
        return false;
    }
    return reopen(error);
}

bool Connection::reopen(QString *error)
{
    // The statements belong to the old session and go while m_lost is still true, which also
    // silences their warnings. If the session cannot be opened, m_lost stays true and the next
    // call tries again.
    clearStatements();
    m_db.close();
    const QString reasonText = openSession(m_db, &m_role);
    if (!reasonText.isEmpty()) {
        *error = u"Нет связи с сервером базы данных:\n"_s + reasonText;
        return false;
    }
    m_lost = false;
    rollbackOnly = false;
    if (!m_privilegeSchemas.isEmpty())
        readPrivileges(m_privilegeSchemas);
    return true;
}

PGconn *Connection::pgConnection() const
{
    if (!m_dialect.isServer() || !m_db.isOpen())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    // The driver hands out its PGconn* (the type registered under its struct's name).
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so constData() points to a PGconn*. The driver still
    // owns it, so it must not be finished here.
    return *static_cast<PGconn *const *>(handle.constData());
}

bool Connection::linkLost() const
{
    if (!m_dialect.isServer())
        return false;
    PGconn *pg = pgConnection();
    return !pg || PQstatus(pg) != CONNECTION_OK;
}

QString Connection::copyFailure(const QString &fallback)
{
    // Copy calls bypass reason(), so the lost link has to be noted here too.
    if (linkLost()) {
        m_lost = true;
        return lostLinkText();
    }
    const QString text = QString::fromUtf8(PQerrorMessage(pgConnection())).trimmed();
    static const QRegularExpression level(u"^(ERROR|FATAL|ОШИБКА|ВАЖНО):\\s*"_s);
    return text.isEmpty() ? fallback : QString(text).remove(level);
}

bool Connection::beginCopy(const QString &sql, QString *error)
{
    if (!ensureOpen(error))
        return false;
    PGconn *pg = pgConnection();
    if (!pg) {
        *error = u"нет соединения с сервером"_s;
        return false;
    }
    PGresult *r = PQexec(pg, sql.toUtf8().constData());
    // From a successful return until endCopy() or abortCopy() the link is in copy mode and takes
    // no other statement.
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    if (!ok)
        *error = copyFailure(QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    PQclear(r);
    return ok;
}

bool Connection::putCopyData(const QByteArray &lines, QString *error)
{
    if (PQputCopyData(pgConnection(), lines.constData(), int(lines.size())) == 1)
        return true;
    *error = copyFailure(u"сервер не принял данные"_s);
    return false;
}

void Connection::abortCopy()
{
    PGconn *pg = pgConnection();
    if (!pg)
        return;
    PQputCopyEnd(pg, "cancelled");
    // libpq accepts no new command until PQgetResult() has returned null. The server answers the
    // cancelled copy with an error, which is expected and dropped.
    while (PGresult *r = PQgetResult(pg))
        PQclear(r);
}

bool Connection::endCopy(QString *error)
{
    PGconn *pg = pgConnection();
    if (PQputCopyEnd(pg, nullptr) != 1) {
        *error = copyFailure(u"сервер не принял данные"_s);
        return false;
    }
    bool ok = true;
    // A bad line can fail only now, even though putCopyData() took it. The loop runs on after a
    // failure to leave the link ready for the rollback.
    while (PGresult *r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            *error = copyFailure(QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
        }
        PQclear(r);
    }
    return ok;
}

QString Connection::reason(const QSqlError &error, const QString &sql)
{
    if (!m_dialect.isServer())
        return engineText(error);
    // The link is checked before the code, since a dropped link may leave no SQLSTATE. 42501 is
    // insufficient privilege; 40001 and 40P01 are a serialization failure and a deadlock, which
    // can pass on a retry.
    if (linkLost()) {
        m_lost = true;
        return lostLinkText();
    }
    const QString code = error.nativeErrorCode();
    if (code == u"42501")
        return refusalText(sql);
    if (code == u"40001" || code == u"40P01")
        return u"Другой пользователь в это же время изменял те же данные; ничего не изменено. Повторите действие."_s;
    return serverText(error);
}

// The missing right, in the user's words: the statement's verb and its table.
QString Connection::refusalText(const QString &sql) const
{
    static const QRegularExpression verbs(u"^\\s*(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|SELECT|WITH)\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression qualified(u"\"((?:[^\"]|\"\")+)\"\\.\"((?:[^\"]|\"\")+)\""_s);
    // For insert into "s"."t" the verb becomes INSERT INTO and the names s and t. The first quoted
    // pair in the text is taken; without one, or for a failed BEGIN with no text, the general
    // message below is used.
    const QString verb = verbs.match(sql).captured(1).toUpper().simplified();
    const QRegularExpressionMatch name = qualified.match(sql);
    if (verb.isEmpty() || !name.hasMatch())
        return u"Сервер базы данных отказал: у роли «%1» нет прав на это действие. Ничего не изменено."_s.arg(m_role);
    const QString schema = name.captured(1).replace(u"\"\""_s, u"\""_s);
    const QString table = name.captured(2).replace(u"\"\""_s, u"\""_s);
    const QString key = schema + u'.' + table;
    const std::optional<TablePrivileges> rights = privileges(schema, table);
    const bool write = verb != u"SELECT" && verb != u"WITH";
    bool granted = false;
    QString right;
    if (verb == u"INSERT INTO") {
        right = u"добавлять строки в таблицу"_s;
        granted = rights && rights->insert;
    } else if (verb == u"UPDATE") {
        right = u"изменять таблицу"_s;
        granted = rights && rights->update;
    } else if (verb == u"DELETE FROM") {
        right = u"удалять строки из таблицы"_s;
        granted = rights && rights->remove;
    } else {
        right = u"читать таблицу"_s;
        granted = rights && rights->select;
    }
    // The role holds the table right and was still refused, so on a table with row security the
    // policy is taken as the cause.
    if (granted && rights->rowSecurity)
        return u"Сервер базы данных отказал: роль «%1» может составлять, сохранять, загружать и удалять только "
               "меню своих точек реализации. Ничего не изменено."_s.arg(m_role);
    const QString caption = m_captions.value(key);
    QString text = u"Сервер базы данных отказал: у роли «%1» нет права %2 «%3»"_s.arg(m_role, right, table);
    if (!caption.isEmpty())
        text += u" ("_s + caption + u')';
    text += write ? u". Ничего не изменено."_s : u"."_s;
    return text;
}

void Connection::readPrivileges(const QStringList &schemas)
{
    // The list is kept for reopen(). The query splits it at commas, so a schema name must not
    // contain one. If the query fails, no rights are known for any table.
    m_privilegeSchemas = schemas;
    m_privileges.clear();
    if (!m_dialect.isServer())
        return;
    QSqlQuery q(m_db);
    q.prepare(u"SELECT n.nspname, c.relname, has_table_privilege(c.oid, 'SELECT'), has_table_privilege(c.oid, 'INSERT'),"
              " has_table_privilege(c.oid, 'UPDATE'), has_table_privilege(c.oid, 'DELETE'), c.relrowsecurity"
              " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
              " WHERE c.relkind IN ('r', 'p') AND n.nspname = ANY (string_to_array(?, ','))"_s);
    q.addBindValue(schemas.join(u','));
    if (!q.exec())
        return;
    while (q.next()) {
        TablePrivileges p{q.value(2).toBool(), q.value(3).toBool(), q.value(4).toBool(), q.value(5).toBool(),
                          q.value(6).toBool()};
        m_privileges.insert(q.value(0).toString() + u'.' + q.value(1).toString(), p);
    }
}

std::optional<TablePrivileges> Connection::privileges(const QString &schema, const QString &table) const
{
    // No value means that the table was not among those read, which differs from a table on which
    // every right is false.
    const auto it = m_privileges.constFind(schema + u'.' + table);
    if (it == m_privileges.cend())
        return std::nullopt;
    return *it;
}

void Connection::setCaption(const QString &schema, const QString &table, const QString &caption)
{
    m_captions.insert(schema + u'.' + table, caption);
}

} // namespace data

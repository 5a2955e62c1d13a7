/*
 * Decides whether a path can be opened as an SQLite database and words the message when it cannot.
 * The probe goes from cheap to costly: whether the file is open here already, whether it exists,
 * what its first bytes say, and last a trial read by the engine. The first check that settles the
 * matter ends the probe, and openFailureText() turns its result into text for the user.
 */
#include "data/DatabaseFile.h"

#include "data/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

using namespace Qt::StringLiterals;

namespace data {

namespace {

bool hasAccessHeader(const QByteArray &head)
{
    // The signature fills bytes 4 to 18, so 4 + 15 = 19 bytes are the least that can hold it.
    if (head.size() < 19)
        return false;
    const QByteArray sig = head.mid(4, 15);
    return sig == "Standard Jet DB" || sig == "Standard ACE DB";
}

// The engine's own check: open the file and read its schema.
QString engineReason(const QString &path)
{
    static std::atomic<int> counter{0};
    // Connection names are shared by the whole process; the counter keeps two probes from
    // replacing each other's connection.
    const QString name = u"sebestoy-probe-"_s + QString::number(++counter);
    QString reason;
    {
        // db and q live in this block because removeDatabase() must find no object still using the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(kBusyTimeoutMs));
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            // SQLite can open a damaged file without complaint, as it reads the contents only when
            // a statement needs them; counting sqlite_master forces that read.
            QSqlQuery q(db);
            if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s) || !q.next())
                reason = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return reason;
}

} // namespace

ProbeResult probeDatabaseFile(const QString &path)
{
    ProbeResult r;
    // Already open here, so a database; reading its header now would drop the engine's locks.
    if (Connection::isFileOpenInThisProcess(path)) {
        r.ok = true;
        return r;
    }
    const QFileInfo fi(path);
    if (!fi.exists()) {
        r.reason = u"файл не найден"_s;
        return r;
    }
    if (!fi.isFile()) {
        r.reason = u"это не файл"_s;
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.reason = f.errorString();
        return r;
    }
    const QByteArray head = f.read(100);
    f.close();
    if (hasAccessHeader(head)) {
        r.isAccess = true;
        r.reason = u"файл старого формата Microsoft Access (.mdb)"_s;
        return r;
    }
    // The engine would take an empty file for an empty database and create tables in it.
    if (head.isEmpty()) {
        r.reason = u"файл пуст (0 байт)"_s;
        return r;
    }
    // The signature is 15 characters and a zero byte; the explicit 16 keeps that zero in the
    // comparison.
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        r.reason = u"файл не является базой данных SQLite (file is not a database)"_s;
        return r;
    }
    r.reason = engineReason(path);
    r.ok = r.reason.isEmpty();
    return r;
}

QString importCommandText()
{
    return u"sebestoy-cli import КАТАЛОГ_MDB КОРЕНЬ_ДАННЫХ"_s;
}

QString openFailureText(const QString &path, const ProbeResult &probe, const QString &dataRoot)
{
    if (probe.isAccess)
        return u"Файл базы «%1» записан в старом формате Microsoft Access (.mdb), "
               "с которым программа больше не работает.\n"
               "Перенесите данные в новый формат командой:\n%2\n"
               "где КАТАЛОГ_MDB — папка со старыми файлами .mdb, КОРЕНЬ_ДАННЫХ — новый корень данных "
               "(например, %3)."_s.arg(path, importCommandText(), dataRoot);
    return u"Не удалось открыть файл базы «%1»:\n%2"_s.arg(path, probe.reason);
}

} // namespace data

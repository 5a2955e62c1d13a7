#include "SqliteProbe.h"

#include "data/SqlIdentifier.h"

#include <QSqlRecord>

namespace clitest {

namespace {
int g_counter = 0;
}

Probe::Probe(const QString &path) : m_name(QStringLiteral("cli-probe-%1").arg(++g_counter))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    db.open();
}

Probe::~Probe()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Probe::isOpen() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

QStringList Probe::tables() const
{
    return QSqlDatabase::database(m_name, false).tables();
}

QStringList Probe::columns(const QString &table) const
{
    QStringList out;
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA table_info(%1)").arg(data::quoteIdent(table))))
        out << row.value(1).toString();
    return out;
}

QList<QVariantList> Probe::rows(const QString &sql, const QVariantList &binds) const
{
    QList<QVariantList> out;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.prepare(sql))
        return out;
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

QVariant Probe::scalar(const QString &sql, const QVariantList &binds) const
{
    const QList<QVariantList> r = rows(sql, binds);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

} // namespace clitest

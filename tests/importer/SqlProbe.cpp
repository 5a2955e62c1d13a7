/*
 * Opens a read-only SQLite connection under a name of its own and turns query results into plain
 * lists that tests can compare. The object keeps only the connection's name and looks the
 * connection up for each query.
 */
#include "importer/SqlProbe.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

namespace importtest {

SqlProbe::SqlProbe(const QString &path)
{
    // Qt replaces a connection when its name is added again, so every probe needs a fresh number.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("import-probe-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    db.open();
}

SqlProbe::~SqlProbe()
{
    {
        // This handle must be gone before removeDatabase, which warns about a connection still in
        // use; the inner block ends its life.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QList<QVariantList> SqlProbe::rows(const QString &sql, const QVariantList &binds) const
{
    QList<QVariantList> out;
    QSqlQuery q(QSqlDatabase::database(m_name));
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    // A failed query comes back as one cell with the message, so the test's comparison shows it.
    if (!q.exec())
        return {{QStringLiteral("SQL error: ") + q.lastError().text()}};
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            // Null as an invalid value, small whole numbers as int: what tests write.
            const QVariant v = q.value(i);
            // A 5 becomes an int, while 3000000000 does not survive the cast and stays a 64-bit
            // value.
            if (v.isNull())
                row << QVariant();
            else if (v.typeId() == QMetaType::LongLong && v.toLongLong() == static_cast<int>(v.toLongLong()))
                row << QVariant(static_cast<int>(v.toLongLong()));
            else
                row << v;
        }
        out << row;
    }
    return out;
}

QVariant SqlProbe::scalar(const QString &sql, const QVariantList &binds) const
{
    const QList<QVariantList> r = rows(sql, binds);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

} // namespace importtest

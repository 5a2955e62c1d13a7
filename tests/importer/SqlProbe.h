#pragma once
// Reads a SQLite file the import wrote, on a connection of its own.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace importtest {

class SqlProbe
{
public:
    explicit SqlProbe(const QString &path);
    ~SqlProbe();
    SqlProbe(const SqlProbe &) = delete;
    SqlProbe &operator=(const SqlProbe &) = delete;

    QList<QVariantList> rows(const QString &sql, const QVariantList &binds = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;

private:
    QString m_name;
};

} // namespace importtest

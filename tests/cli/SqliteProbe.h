#pragma once
// Reads the SQLite files the commands wrote, on a private connection that never touches the
// program's connection registry.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace clitest {

class Probe
{
public:
    explicit Probe(const QString &path);
    ~Probe();
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    bool isOpen() const;
    QStringList tables() const;
    QStringList columns(const QString &table) const;
    // All rows of a query, each as its values in the order of the columns.
    QList<QVariantList> rows(const QString &sql, const QVariantList &binds = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;

private:
    QString m_name;
};

} // namespace clitest

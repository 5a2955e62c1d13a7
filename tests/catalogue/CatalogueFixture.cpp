#include "CatalogueFixture.h"

#include "data/Cursor.h"
#include "shell/AppState.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace cattest {

namespace {

QSqlQuery runQuery(int connection, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(data::DB_Database(connection));
    if (!q.prepare(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

} // namespace

QVariantMap row(int connection, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = runQuery(connection, sql, binds);
    QVariantMap out;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i), r.value(i));
    }
    return out;
}

QVariantList column(int connection, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = runQuery(connection, sql, binds);
    QVariantList out;
    while (q.next())
        out.append(q.value(0));
    return out;
}

int count(int connection, const QString &sql, const QVariantList &binds)
{
    return column(connection, sql, binds).value(0).toInt();
}

void CatalogueTest::SetUp()
{
    testenv::resetProcess();
    root = std::make_unique<testenv::TempDataRoot>();
    root->openConnections();
}

void CatalogueTest::TearDown()
{
    root.reset();
    testenv::resetProcess();
}

void CatalogueTest::exec(int connection, const QString &sql, const QVariantList &binds)
{
    root->exec(connection, sql, binds);
}

int CatalogueTest::addSupplier(const QString &name, const QString &comment)
{
    exec(1, u"INSERT INTO dt101 (l1, l2) VALUES (?, ?)"_s, {name, comment});
    return count(1, u"SELECT MAX(ID) FROM dt101"_s);
}

int CatalogueTest::addReal(const QString &name)
{
    exec(1, u"INSERT INTO dt103 (l1) VALUES (?)"_s, {name});
    return count(1, u"SELECT MAX(ID) FROM dt103"_s);
}

void CatalogueTest::addUnit(int id, const QString &pref, const QVariant &koef)
{
    exec(1, u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (?, ?, ?)"_s, {id, pref, koef});
}

int CatalogueTest::addPriceRow(int product, int supplier, const QVariant &price, const QVariant &nac,
                               const QVariant &edi, const QVariant &kol, const QString &date)
{
    exec(1, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Kol, Nac, EdI, \"Date\") VALUES (?, ?, 0, ?, ?, ?, ?, ?)"_s,
         {product, supplier, price, kol, nac, edi, date});
    return count(1, u"SELECT MAX(ID) FROM dt102"_s);
}

int CatalogueTest::addRule(int product, int real, const QVariant &nac)
{
    exec(1, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Nac, \"Date\") VALUES (?, 0, ?, ?, '01.01.2024')"_s,
         {product, real, nac});
    return count(1, u"SELECT MAX(ID) FROM dt102"_s);
}

void CatalogueTest::addProduct(int code, const QString &fullName, const QString &shortName, double out)
{
    exec(2, u"INSERT INTO dt010 (\"Код\", \"Имя\", \"Имя2\", \"Out\") VALUES (?, ?, ?, ?)"_s,
         {code, shortName, fullName, out});
}

} // namespace cattest

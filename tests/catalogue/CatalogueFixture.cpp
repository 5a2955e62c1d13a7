/*
 * Gives the catalogue tests a real store in a temporary data root and puts rows in and reads them
 * back with plain SQL, past the program's own write paths. SetUp opens the store from the root and
 * TearDown undoes this in reverse, so the helpers work only between the two. They all end in
 * runQuery, which reports a bad statement as a test failure. The helpers that return an ID read
 * back the highest one in the table after their insert.
 */
#include "CatalogueFixture.h"

#include "data/DataStore.h"
#include "shell/SettingsStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace cattest {

namespace {

// ADD_FAILURE does not stop the test, so a failed statement still returns its query. Reading it
// yields no rows: row() and column() then come back empty and count() gives 0.
QSqlQuery runQuery(data::Database &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db.connection());
    if (!q.prepare(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Values are bound by position, so binds must follow the order of the question marks in the
    // statement.
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

} // namespace

void CatalogueTest::SetUp()
{
    testenv::resetProcess();
    root = std::make_unique<testenv::TempDataRoot>();
    store = root->openStore();
    // A failed ASSERT leaves SetUp with settings still null. GoogleTest then skips the test body
    // but still calls TearDown, where resetting a null pointer does nothing.
    ASSERT_TRUE(store);
    settings = std::make_unique<shell::SettingsStore>();
}

void CatalogueTest::TearDown()
{
    // The store was opened from root, so it must be gone before root is.
    settings.reset();
    store.reset();
    root.reset();
    testenv::resetProcess();
}

data::Database &CatalogueTest::database(File file) const
{
    return file == Main ? store->mainDatabase() : store->productsDatabase();
}

void CatalogueTest::exec(File file, const QString &sql, const QVariantList &binds) const
{
    runQuery(database(file), sql, binds);
}

QVariantMap CatalogueTest::row(File file, const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q = runQuery(database(file), sql, binds);
    QVariantMap out;
    // Further rows are ignored, and of two columns with the same name the later one wins.
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i), r.value(i));
    }
    return out;
}

QVariantList CatalogueTest::column(File file, const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q = runQuery(database(file), sql, binds);
    QVariantList out;
    while (q.next())
        out.append(q.value(0));
    return out;
}

int CatalogueTest::count(File file, const QString &sql, const QVariantList &binds) const
{
    // An empty result gives an invalid QVariant and a NULL gives a null one; both become 0.
    return column(file, sql, binds).value(0).toInt();
}

int CatalogueTest::addSupplier(const QString &name, const QString &comment)
{
    exec(Main, u"INSERT INTO dt101 (l1, l2) VALUES (?, ?)"_s, {name, comment});
    return count(Main, u"SELECT MAX(ID) FROM dt101"_s);
}

int CatalogueTest::addPointOfSale(const QString &name)
{
    exec(Main, u"INSERT INTO dt103 (l1) VALUES (?)"_s, {name});
    return count(Main, u"SELECT MAX(ID) FROM dt103"_s);
}

void CatalogueTest::addUnit(int id, const QString &shortName, const QVariant &factor)
{
    exec(Main, u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (?, ?, ?)"_s, {id, shortName, factor});
}

int CatalogueTest::addDelivery(int product, int supplier, const QVariant &price, const QVariant &markup,
                               const QVariant &unit, const QVariant &quantity, const QString &date)
{
    // Deliveries and rules share dt102. A delivery has ID_Real 0, a rule made by addRule has
    // ID_Sel 0 and its point of sale in ID_Real.
    exec(Main, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Kol, Nac, EdI, \"Date\") VALUES (?, ?, 0, ?, ?, ?, ?, ?)"_s,
         {product, supplier, price, quantity, markup, unit, date});
    return count(Main, u"SELECT MAX(ID) FROM dt102"_s);
}

int CatalogueTest::addRule(int product, int pointOfSale, const QVariant &markup)
{
    // The fixed old date lets a test tell whether the program has rewritten the rule.
    exec(Main, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Nac, \"Date\") VALUES (?, 0, ?, ?, '01.01.2024')"_s,
         {product, pointOfSale, markup});
    return count(Main, u"SELECT MAX(ID) FROM dt102"_s);
}

void CatalogueTest::addProduct(int code, const QString &fullName, const QString &shortName, double standard)
{
    // The full name goes into "Имя2" and the short one into "Имя", so the binds swap the order of
    // the parameters.
    exec(Products, u"INSERT INTO dt010 (\"Код\", \"Имя\", \"Имя2\", \"Out\") VALUES (?, ?, ?, ?)"_s,
         {code, shortName, fullName, standard});
}

} // namespace cattest

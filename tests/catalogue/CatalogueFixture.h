#pragma once
// A small product base for the catalogue tests: a temporary data root with the three files open,
// helpers to put rows in and read them back.

#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"

#include <QVariant>
#include <QVariantList>
#include <gtest/gtest.h>

#include <memory>

namespace cattest {

// One row of a query on a connection, by column name; empty when there is no row.
QVariantMap row(int connection, const QString &sql, const QVariantList &binds = {});
// All rows of the first column.
QVariantList column(int connection, const QString &sql, const QVariantList &binds = {});
int count(int connection, const QString &sql, const QVariantList &binds = {});

class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(int connection, const QString &sql, const QVariantList &binds = {});
    int addSupplier(const QString &name, const QString &comment = QString());
    int addReal(const QString &name);
    void addUnit(int id, const QString &pref, const QVariant &koef);
    // A price row; returns its ID.
    int addPriceRow(int product, int supplier, const QVariant &price, const QVariant &nac, const QVariant &edi,
                    const QVariant &kol = 1, const QString &date = QStringLiteral("01.02.2024"));
    int addRule(int product, int real, const QVariant &nac);
    void addProduct(int code, const QString &fullName, const QString &shortName = QString(), double out = 100);

    std::unique_ptr<testenv::TempDataRoot> root;
    platform::ScopedRecordingDialogs dialogs;
};

} // namespace cattest

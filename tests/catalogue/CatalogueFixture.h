#pragma once
// A small product base for the catalogue tests: a temporary data root opened as the program opens
// it, a settings store of its own, helpers to put rows in and read them back.

#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <memory>

namespace cattest {

class CatalogueTest : public ::testing::Test
{
protected:
    enum File { Main, Products };

    void SetUp() override;
    void TearDown() override;

    // A statement on one of the files; fails the test on error.
    void exec(File file, const QString &sql, const QVariantList &binds = {}) const;
    // One row of a query by column name; empty when there is no row.
    QVariantMap row(File file, const QString &sql, const QVariantList &binds = {}) const;
    // All rows of the first column.
    QVariantList column(File file, const QString &sql, const QVariantList &binds = {}) const;
    int count(File file, const QString &sql, const QVariantList &binds = {}) const;

    int addSupplier(const QString &name, const QString &comment = QString());
    int addPointOfSale(const QString &name);
    void addUnit(int id, const QString &shortName, const QVariant &factor);
    // A delivery row; returns its ID.
    int addDelivery(int product, int supplier, const QVariant &price, const QVariant &markup, const QVariant &unit,
                    const QVariant &quantity = 1, const QString &date = QStringLiteral("01.02.2024"));
    int addRule(int product, int pointOfSale, const QVariant &markup);
    void addProduct(int code, const QString &fullName, const QString &shortName = QString(), double standard = 100);

    std::unique_ptr<testenv::TempDataRoot> root;
    std::unique_ptr<data::DataStore> store;
    std::unique_ptr<shell::SettingsStore> settings;
    platform::ScopedRecordingDialogs dialogs;

private:
    data::Database &database(File file) const;
};

} // namespace cattest

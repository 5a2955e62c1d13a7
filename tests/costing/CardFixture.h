#pragma once
// What the tests of the costing share: a data root with its store, a settings store and
// recorded dialogs; for the workbook tests also the shipped templates and an output folder of
// their own.

#include "costing/CostingCommands.h"
#include "costing/DocumentOutput.h"
#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"
#include "shell/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace costingtest {

class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>();
        store = root->openStore();
        ASSERT_TRUE(store);
        settings = std::make_unique<shell::SettingsStore>();
    }
    void TearDown() override
    {
        store.reset();
        settings.reset();
        root.reset();
    }

    // A statement on the main database; fails the test on error.
    void onMain(const QString &sql, const QVariantList &binds = {})
    {
        if (binds.isEmpty()) {
            const shell::Status done = store->mainDatabase().run(sql);
            ASSERT_TRUE(done) << done.error().text.toStdString();
        } else {
            const shell::Result<int> done = store->mainDatabase().exec(sql, binds);
            ASSERT_TRUE(done) << done.error().text.toStdString();
        }
    }

    std::unique_ptr<testenv::TempDataRoot> root;
    std::unique_ptr<data::DataStore> store;
    std::unique_ptr<shell::SettingsStore> settings;
    platform::ScopedRecordingDialogs dialogs;
};

class CardFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        settings->setOutputFolder(outDir.path());
        ASSERT_TRUE(platform::writeDefaultTemplate(QStringLiteral("calc.xltx"), calcTemplate()));
        ASSERT_TRUE(platform::writeDefaultTemplate(QStringLiteral("menucalc.xltx"), menuTemplate()));
    }

    QString calcTemplate() const { return costing::calcTemplatePath(store->root()); }
    QString menuTemplate() const { return costing::menuTemplatePath(store->root()); }

    // What a command of the menu window works on, for composition `c`.
    costing::MenuExportContext contextOf(const model::Composition &c) const
    {
        return costing::MenuExportContext(*settings, *store, c);
    }

    // The workbooks written, in the order of their file names.
    QStringList outputFiles() const
    {
        QStringList files;
        for (const QString &name : QDir(outDir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
            files << outDir.filePath(name);
        return files;
    }
    static platform::Workbook read(const QString &path)
    {
        platform::Workbook wb;
        QString error;
        EXPECT_TRUE(wb.open(path, &error)) << error.toStdString();
        return wb;
    }
    static std::string textsOf(const menu::Notices &messages)
    {
        QStringList texts;
        for (const menu::Notice &m : messages)
            texts << m.title + QStringLiteral(": ") + m.text;
        return texts.join(u'\n').toStdString();
    }

    QTemporaryDir outDir;
};

} // namespace costingtest

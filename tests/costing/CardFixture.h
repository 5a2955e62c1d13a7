#pragma once
// A data root with the shipped templates, an output folder of its own and recorded dialogs:
// what the workbook tests of the costing share.

#include "costing/CostingCommands.h"
#include "costing/DocumentOutput.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace costingtest {

class CardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>();
        root->openConnections();
        shell::Param_Save(shell::SectionDocuments, costing::outputFolderKey(), outDir.path());
        ASSERT_TRUE(platform::writeDefaultTemplate(QStringLiteral("calc.xltx"), costing::calcTemplatePath()));
        ASSERT_TRUE(platform::writeDefaultTemplate(QStringLiteral("menucalc.xltx"), costing::menuTemplatePath()));
    }
    void TearDown() override
    {
        costing::setDocumentOpener(nullptr);
        root.reset();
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

    std::unique_ptr<testenv::TempDataRoot> root;
    QTemporaryDir outDir;
    platform::ScopedRecordingDialogs dialogs;
};

} // namespace costingtest

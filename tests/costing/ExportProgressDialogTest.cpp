/*
 * Checks that the export progress dialog appears from six workbooks on, and that cancelling it
 * makes the next step return false, the caller's signal to stop.
 */
#include "costing/ui/ExportProgressDialog.h"

#include <QProgressDialog>
#include <QWidget>
#include <gtest/gtest.h>

using costing::ExportProgressDialog;

TEST(ExportProgressDialog, ShownOnlyForManyWorkbooksAndCancellable)
{
    QWidget parent;
    ExportProgressDialog progress(&parent);

    progress.begin(5);
    EXPECT_EQ(parent.findChild<QProgressDialog *>(), nullptr);
    // Without a dialog there is nothing to cancel, so step still answers true.
    EXPECT_TRUE(progress.step(0, QStringLiteral("Суп")));
    progress.end();

    progress.begin(6);
    auto *dialog = parent.findChild<QProgressDialog *>(QStringLiteral("ExportProgress"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(progress.step(0, QStringLiteral("Суп")));
    EXPECT_EQ(dialog->labelText(), u"Суп");
    dialog->cancel();
    EXPECT_FALSE(progress.step(1, QStringLiteral("Каша")));
    progress.end();
    EXPECT_EQ(parent.findChild<QProgressDialog *>(), nullptr);
}

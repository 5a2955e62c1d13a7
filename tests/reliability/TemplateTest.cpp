// Templates that are missing, empty, damaged or hostile: the costing card and the menu
// workbook are refused with a message naming the template, and nothing is left in the output
// folder; a template that does open gives a card whose written texts are all there.

#include "Kitchen.h"

#include "costing/CostingCard.h"
#include "costing/CostingCommands.h"
#include "costing/DocumentOutput.h"
#include "menu/Composition.h"
#include "menu/TreeKeys.h"
#include "costing/MenuTreeView.h"
#include "menu/MenuTree.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"
#include "platform/WorkbookZip.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reliability;
using namespace Qt::StringLiterals;

namespace {

// The shipped costing template with one part's text changed.
QByteArray templateWith(const char *part, const QByteArray &from, const QByteArray &to)
{
    std::vector<platform::workbookzip::Entry> entries;
    QString error;
    EXPECT_TRUE(platform::workbookzip::readZip(platform::defaultTemplate(u"calc.xltx"_s), &entries, &error));
    bool changed = false;
    for (auto &e : entries) {
        if (e.name == part && e.data.contains(from)) {
            e.data.replace(from, to);
            changed = true;
        }
    }
    EXPECT_TRUE(changed) << part;
    QByteArray out;
    EXPECT_TRUE(platform::workbookzip::writeZip(entries, &out, &error));
    return out;
}

} // namespace

TEST(DamagedTemplate, ABrokenRelationshipNeverLosesWrittenTexts)
{
    // Found by fuzz_workbook: the styles relationship has lost its type and the shared-strings
    // relationship its target, and the latter has the highest id. The parts made in their place
    // must be the ones read back: no written text may go missing from the saved workbook.
    QByteArray bytes = templateWith("xl/_rels/workbook.xml.rels", "Id=\"rId2\" Type=", "Id=\"rId2\" Typo=");
    {
        std::vector<platform::workbookzip::Entry> entries;
        QString error;
        ASSERT_TRUE(platform::workbookzip::readZip(bytes, &entries, &error));
        for (auto &e : entries) {
            if (e.name == "xl/_rels/workbook.xml.rels")
                e.data.replace("Id=\"rId3\"", "Id=\"rId6\"").replace("Target=\"sharedStrings.xml\"", "Tarket=\"x\"");
        }
        ASSERT_TRUE(platform::workbookzip::writeZip(entries, &bytes, &error));
    }
    platform::Workbook wb;
    QString error;
    ASSERT_TRUE(wb.openData(bytes, &error)) << error.toStdString();
    ASSERT_TRUE(wb.setString(2, 1, u"Борщ"_s));
    ASSERT_TRUE(wb.setBold(2, 1));
    QByteArray saved;
    ASSERT_TRUE(wb.saveData(&saved, &error)) << error.toStdString();
    for (int reopen = 0; reopen < 2; ++reopen) {
        platform::Workbook back;
        ASSERT_TRUE(back.openData(saved, &error)) << error.toStdString();
        EXPECT_EQ(back.cellText(2, 1), u"Борщ"_s);
        EXPECT_TRUE(back.isBold(2, 1));
        // Written again, the text is still there.
        ASSERT_TRUE(back.setString(3, 1, u"Щи"_s));
        ASSERT_TRUE(back.saveData(&saved, &error));
    }
    platform::Workbook last;
    ASSERT_TRUE(last.openData(saved, &error));
    EXPECT_EQ(last.cellText(3, 1), u"Щи"_s);
}

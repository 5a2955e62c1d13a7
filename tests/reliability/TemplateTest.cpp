// Templates that are missing, empty, damaged or hostile: the costing card and the menu
// workbook are refused with a message naming the template, and nothing is left in the output
// folder; a template that does open gives a card whose written texts are all there.

#include "CostingRun.h"
#include "Kitchen.h"

#include "menu/MenuTreeLayout.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"
#include "platform/WorkbookZip.h"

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

// A data root with an output folder of its own and a three-dish menu, to export from.
class TemplateFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        run.settings->setOutputFolder(out.path());
        for (const QString &name : {u"Борщ"_s, u"Щи"_s}) {
            model::DishLine line;
            line.fullName = u"Свёкла"_s;
            line.gross = 100;
            line.cost = 4;
            line.dishName = name;
            line.recipeBaseName = kBaseName;
            c.addDish(1, {name, u"250"_s, 0, 0}, {line});
        }
    }
    costing::MenuExportContext context() const { return run.contextOf(c, QDate(2024, 6, 14)); }
    QStringList outputEntries() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    Kitchen kitchen;
    CostingRun run{kitchen.root->dataRoot()};
    QTemporaryDir out;
    model::Composition c{kVariants};
    platform::ScopedRecordingDialogs dialogs;
};

} // namespace

TEST_F(TemplateFaults, MissingEmptyOrDamagedTemplatesAreReportedByNameAndNothingIsWritten)
{
    const QByteArray good = platform::defaultTemplate(u"calc.xltx"_s);
    const QByteArray goodMenu = platform::defaultTemplate(u"menucalc.xltx"_s);
    QByteArray bomb;
    {
        // A part that claims to inflate to 3 GB: more than a template may hold.
        std::vector<platform::workbookzip::Entry> entries;
        QString error;
        ASSERT_TRUE(platform::workbookzip::readZip(good, &entries, &error));
        entries.push_back({"xl/media/huge.bin", QByteArray(4096, 'x')});
        ASSERT_TRUE(platform::workbookzip::writeZip(entries, &bomb, &error));
        const qsizetype central = bomb.lastIndexOf(QByteArray("PK\x01\x02", 4), bomb.lastIndexOf("xl/media/huge.bin"));
        ASSERT_GT(central, 0);
        const quint32 claimed = 3000u << 20;
        for (int i = 0; i < 4; ++i)
            bomb[central + 24 + i] = char((claimed >> (8 * i)) & 0xff);
    }
    const struct
    {
        const char *what;
        std::optional<QByteArray> calc; // nothing: no file
        QString reason;
    } cases[] = {
        {"no template", std::nullopt, u"Нет шаблона"_s},
        {"an empty file", QByteArray(), u"пуст"_s},
        {"a text file", QByteArray("<html>не шаблон</html>"), u"OOXML"_s},
        {"half of the package", good.left(good.size() / 2), u"Не удалось открыть книгу"_s},
        {"a package without a workbook",
         templateWith("_rels/.rels", "relationships/officeDocument", "relationships/nothing"), u"нет книги"_s},
        {"a sheet cut in the middle", templateWith("xl/worksheets/sheet1.xml", "</sheetData>", "</sheetDa"),
         u"sheet1.xml"_s},
        {"a part too large", bomb, u"слишком велика"_s},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString &path : {run.calcTemplate(), run.menuTemplate()}) {
            QFile::remove(path);
            if (k.calc) {
                QDir().mkpath(QFileInfo(path).path());
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(*k.calc);
            }
        }
        dialogs.clear();
        EXPECT_TRUE(exportAndShow(costing::exportAllCards, context()).isEmpty());
        EXPECT_TRUE(exportAndShow(costing::exportMenuWorkbook, context()).isEmpty());
        // One message per card and one for the menu, each naming its template and the reason.
        ASSERT_EQ(dialogs.messages.size(), 3) << messagesOf(dialogs);
        for (int i = 0; i < 3; ++i) {
            const QString text = dialogs.messages[i].text;
            const QString path = i < 2 ? run.calcTemplate() : run.menuTemplate();
            if (k.calc || i == 2) { // the card's "Нет шаблона калькуляции" names no path
                EXPECT_TRUE(text.contains(path)) << text.toStdString();
            }
            EXPECT_TRUE(text.contains(k.reason)) << text.toStdString();
        }
        EXPECT_EQ(outputEntries(), QStringList());
    }
    // With the templates back, the same export works.
    for (const auto &[path, bytes] : {std::pair{run.calcTemplate(), good}, std::pair{run.menuTemplate(), goodMenu}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    dialogs.clear();
    EXPECT_EQ(exportAndShow(costing::exportAllCards, context()).size(), 2) << messagesOf(dialogs);
    EXPECT_EQ(exportAndShow(costing::exportMenuWorkbook, context()).size(), 1) << messagesOf(dialogs);
}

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

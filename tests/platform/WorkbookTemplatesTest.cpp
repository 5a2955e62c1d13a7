// The shipped templates: the cells the program writes are free, the page set-up is there, and
// what the program embeds is what the generator made.
#include "WorkbookTestUtil.h"

#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::CellKind;
using platform::Workbook;

namespace {

TEST(DefaultTemplates, LeaveFreeTheCellsTheProgramWrites)
{
    QTemporaryDir dir;
    Workbook card;
    ASSERT_TRUE(card.open(wbtest::defaultTemplateIn(dir, u"calc.xltx"_s))) << card.lastError().toStdString();
    for (const char16_t *cell : {u"F4", u"C5", u"E5", u"H5"}) {
        EXPECT_EQ(card.cellKind(QStringView(cell)), CellKind::Empty);
        EXPECT_TRUE(card.cellFormula(QStringView(cell)).isEmpty());
    }
    // The lines move every row below them, so nothing of the template lies from row 8 down.
    EXPECT_EQ(card.usedRange().row2, 7);
    EXPECT_EQ(card.cellText(u"A6"), u"№"_s);
    EXPECT_EQ(card.cellText(u"B6"), u"Наименование продукта"_s);
    EXPECT_EQ(card.cellText(u"I6"), u"Норма на 100 блюд, г"_s);
    EXPECT_EQ(card.cellText(u"J6"), u"Цена, руб."_s);
    EXPECT_EQ(card.cellText(u"L6"), u"Сумма, руб."_s);
    EXPECT_EQ(card.printArea(), u"'Калькуляция'!$A$1:$L$45"_s);
    // Quantities, prices and sums get their number formats from their columns.
    Workbook::clearTemplateCache();
    ASSERT_TRUE(card.setNumber(8, 9, 15));
    ASSERT_TRUE(card.setNumber(8, 10, 0.056));
    ASSERT_TRUE(card.setNumber(8, 12, 84));
    EXPECT_EQ(card.numberFormat(8, 9), u"General"_s);
    EXPECT_EQ(card.numberFormat(8, 10), u"0.00##"_s);
    EXPECT_EQ(card.numberFormat(8, 12), u"0.00"_s);

    Workbook menu;
    ASSERT_TRUE(menu.open(wbtest::defaultTemplateIn(dir, u"menucalc.xltx"_s)));
    EXPECT_LT(menu.usedRange().row2, 10);
    EXPECT_EQ(menu.cellText(u"A8"), u"№"_s);
    EXPECT_EQ(menu.cellText(u"B8"), u"Наименование блюда"_s);
    EXPECT_EQ(menu.cellText(u"I8"), u"Выход, г"_s);
    EXPECT_EQ(menu.cellText(u"J8"), u"Цена, руб."_s);
    // The places of the date and the point of sale, marked by name.
    EXPECT_EQ(menu.namedRange(u"MenuDate"_s), (platform::CellRange{5, 3, 5, 3}));
    EXPECT_EQ(menu.namedRange(u"MenuPoint"_s), (platform::CellRange{6, 3, 6, 3}));
    EXPECT_FALSE(menu.namedRange(u"Нет такого"_s));
    EXPECT_FALSE(card.namedRange(u"MenuDate"_s));
}

TEST(DefaultTemplates, AreTemplatesPrintedOnA4)
{
    QTemporaryDir dir;
    for (const QString &name : platform::defaultTemplateNames()) {
        SCOPED_TRACE(name.toStdString());
        auto parts = wbtest::readParts(wbtest::defaultTemplateIn(dir, name));
        EXPECT_NE(parts["[Content_Types].xml"].indexOf("spreadsheetml.template.main+xml"), -1);
        pugi::xml_document sheet;
        ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
        EXPECT_EQ(wbtest::sheetFaults(sheet), "");
        pugi::xml_node setup = sheet.document_element().child("pageSetup");
        EXPECT_STREQ(setup.attribute("paperSize").value(), "9");
        EXPECT_STREQ(setup.attribute("orientation").value(), "portrait");
        EXPECT_STREQ(setup.attribute("fitToWidth").value(), "1");
        EXPECT_STREQ(sheet.document_element().child("sheetPr").child("pageSetUpPr").attribute("fitToPage").value(), "1");
    }
}

TEST(DefaultTemplates, EmbeddedBytesAreTheGeneratedFilesAndAreWrittenOut)
{
    QTemporaryDir dir;
    for (const QString &name : platform::defaultTemplateNames()) {
        QFile built(QStringLiteral(SEBESTOY_TEMPLATES_DIR) + u'/' + name);
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = built.readAll();
        EXPECT_EQ(platform::defaultTemplate(name), bytes);

        const QString dest = dir.filePath(u"Данные/Шаблоны/"_s + name);
        QString error;
        ASSERT_TRUE(platform::writeDefaultTemplate(name, dest, &error)) << error.toStdString();
        QFile written(dest);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), bytes);
    }
    QString error;
    EXPECT_FALSE(platform::writeDefaultTemplate(u"calc.xlt"_s, dir.filePath(u"calc.xlt"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"calc.xlt"_s)));
    // A folder that cannot be made (a file stands in its way).
    QFile blocker(dir.filePath(u"файл"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(platform::writeDefaultTemplate(u"calc.xltx"_s, dir.filePath(u"файл/calc.xltx"_s), &error));
}

} // namespace

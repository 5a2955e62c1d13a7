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

// Empty cells and set-up are read through the workbook reader for both shipped books: first the
// card, calc.xltx, then the menu, menucalc.xltx. Code that writes at fixed addresses or by name
// depends on these places, so moving one in the generator means changing the test and the writing
// code together.
TEST(DefaultTemplates, LeaveFreeTheCellsTheProgramWrites)
{
    QTemporaryDir dir;
    Workbook card;
    ASSERT_TRUE(card.open(wbtest::defaultTemplateIn(dir, u"calc.xltx"_s))) << card.lastError().toStdString();
    // The value and the formula are checked separately, so a formula left in one of these cells
    // fails here even if it shows nothing.
    for (const char16_t *cell : {u"F4", u"C5", u"E5", u"H5"}) {
        EXPECT_EQ(card.cellKind(QStringView(cell)), CellKind::Empty);
        EXPECT_TRUE(card.cellFormula(QStringView(cell)).isEmpty());
    }
    // The lines move every row below them: from row 8 down only the formats of a line, on row 8.
    EXPECT_EQ(card.usedRange().row2, 8);
    // Columns 1 to 12 are A to L, the full width of the card. Row 8 counts as used for its formats
    // alone, so the used range can end there while its cells are empty.
    for (int col = 1; col <= 12; ++col)
        EXPECT_EQ(card.cellKind(8, col), CellKind::Empty) << col;
    // The head of the unified form ОП-1 and its table.
    EXPECT_TRUE(card.cellText(u"H1").startsWith(u"Унифицированная форма № ОП-1\nУтверждена постановлением Госкомстата"_s));
    EXPECT_TRUE(card.cellText(u"H1").endsWith(u"Форма по ОКУД"_s));
    EXPECT_EQ(card.cellText(u"L1"), u"0330501"_s);
    EXPECT_EQ(card.cellText(u"H2"), u"по ОКПО"_s);
    EXPECT_EQ(card.cellText(u"A1"), u"Организация"_s);
    EXPECT_EQ(card.cellText(u"A2"), u"Структурное подразделение"_s);
    EXPECT_EQ(card.cellText(u"A3"), u"КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА №"_s);
    EXPECT_TRUE(card.cellText(u"H3").startsWith(u"УТВЕРЖДАЮ"_s));
    EXPECT_EQ(card.cellText(u"A4"), u"Наименование блюда:"_s);
    EXPECT_EQ(card.cellText(u"A5"), u"Дата составления:"_s);
    EXPECT_TRUE(card.cellText(u"I5").startsWith(u"№ по сборнику рецептур"_s));
    // The table head takes two rows: row 6 holds the group captions and row 7 the columns under
    // them.
    const struct { const char16_t *cell, *text; } heads[] = {
        {u"A6", u"№\nп/п"}, {u"B6", u"Продукты"}, {u"I6", u"Расчёт на 100 блюд"}, {u"B7", u"наименование"},
        {u"H7", u"код"}, {u"I7", u"норма, г"}, {u"J7", u"цена за 1 г, руб."}, {u"L7", u"сумма, руб."}};
    for (const auto &h : heads)
        EXPECT_EQ(card.cellText(QStringView(h.cell)), QString::fromUtf16(h.text));
    // The print area reaches row 45 although the used range ends at row 8, which leaves room for
    // lines that are added later.
    EXPECT_EQ(card.printArea(), u"'Калькуляция'!$A$1:$L$45"_s);
    EXPECT_EQ(card.printTitles(), u"'Калькуляция'!$6:$7"_s);

    // The places the program fills by name are free.
    using platform::CellRange;
    // The numbers are first row, first column, last row, last column: {1, 3, 1, 3} is C1 and {8,
    // 1, 8, 12} is A8:L8. A range from row 1 to kMaxRow names whole columns, so CardCode is column
    // H at any row and still holds when lines push the foot of the card down.
    const struct { const char16_t *name; CellRange at; } places[] = {
        {u"CardOrganization", {1, 3, 1, 3}}, {u"CardPoint", {2, 3, 2, 3}},      {u"CardOKPO", {2, 12, 2, 12}},
        {u"CardNumber", {3, 7, 3, 7}},       {u"CardNormHeader", {7, 9, 7, 9}}, {u"CardPriceHeader", {7, 10, 7, 10}},
        {u"CardLine", {8, 1, 8, 12}},        {u"CardApproval", {3, 8, 3, 8}},
        {u"CardCode", {1, 8, platform::kMaxRow, 8}}, {u"CardSignLine", {1, 5, platform::kMaxRow, 7}},
        {u"CardSignName", {1, 9, platform::kMaxRow, 12}}};
    for (const auto &p : places)
        EXPECT_EQ(card.namedRange(QString::fromUtf16(p.name)), p.at) << QString::fromUtf16(p.name).toStdString();
    // These are the cells of CardOrganization, CardPoint, CardOKPO and CardNumber. CardNormHeader,
    // CardPriceHeader and CardApproval are left out because I7, J7 and H3 already carry a caption
    // in the template.
    for (const char16_t *blank : {u"C1", u"C2", u"L2", u"G3"})
        EXPECT_EQ(card.cellKind(QStringView(blank)), CellKind::Empty);
    // A line row: the name over B..G wraps, the price over J..K; quantities, prices and sums
    // have number formats.
    EXPECT_TRUE(card.mergedRanges().contains(CellRange{8, 2, 8, 7}));
    EXPECT_TRUE(card.mergedRanges().contains(CellRange{8, 10, 8, 11}));
    EXPECT_TRUE(card.isWrapped(8, 2));
    EXPECT_EQ(card.numberFormat(8, 9), u"0.000"_s);
    EXPECT_EQ(card.numberFormat(8, 10), u"0.00"_s);
    EXPECT_EQ(card.numberFormat(8, 12), u"0.00"_s);
    // Row 30 lies below the used range, so this format comes from the column and not from a cell.
    // That is how lines added further down still get two decimals.
    EXPECT_EQ(card.numberFormat(30, 12), u"0.00"_s);

    Workbook menu;
    ASSERT_TRUE(menu.open(wbtest::defaultTemplateIn(dir, u"menucalc.xltx"_s)));
    // The head ends with row 9 at the latest, so dishes can start at row 10.
    EXPECT_LT(menu.usedRange().row2, 10);
    EXPECT_EQ(menu.cellText(u"A8"), u"№"_s);
    EXPECT_EQ(menu.cellText(u"B8"), u"Наименование блюда"_s);
    EXPECT_EQ(menu.cellText(u"I8"), u"Выход, г"_s);
    EXPECT_EQ(menu.cellText(u"J8"), u"Цена, руб."_s);
    // The places of the organisation, the variant, the date and the point of sale, by name.
    EXPECT_EQ(menu.namedRange(u"MenuOrganization"_s), (platform::CellRange{1, 3, 1, 3}));
    EXPECT_EQ(menu.namedRange(u"MenuVariant"_s), (platform::CellRange{4, 1, 4, 1}));
    EXPECT_EQ(menu.namedRange(u"MenuDate"_s), (platform::CellRange{5, 3, 5, 3}));
    EXPECT_EQ(menu.namedRange(u"MenuPoint"_s), (platform::CellRange{6, 3, 6, 3}));
    EXPECT_EQ(menu.printTitles(), u"'Меню'!$8:$9"_s);
    // An unknown name gives an empty result, and so does a name that exists only in the other
    // template: names are looked up in the open book alone.
    EXPECT_FALSE(menu.namedRange(u"Нет такого"_s));
    EXPECT_FALSE(card.namedRange(u"MenuDate"_s));
}

TEST(DefaultTemplates, AreTemplatesPrintedOnA4)
{
    QTemporaryDir dir;
    for (const QString &name : platform::defaultTemplateNames()) {
        SCOPED_TRACE(name.toStdString());
        auto parts = wbtest::readParts(wbtest::defaultTemplateIn(dir, name));
        // A template and an ordinary workbook differ in this content type, which is what the saved
        // copy has to change.
        EXPECT_NE(parts["[Content_Types].xml"].indexOf("spreadsheetml.template.main+xml"), -1);
        pugi::xml_document sheet;
        ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
        EXPECT_EQ(wbtest::sheetFaults(sheet), "");
        pugi::xml_node setup = sheet.document_element().child("pageSetup");
        EXPECT_STREQ(setup.attribute("paperSize").value(), "9");
        EXPECT_STREQ(setup.attribute("orientation").value(), "portrait");
        EXPECT_STREQ(setup.attribute("fitToWidth").value(), "1");
        // As many pages down as the content needs.
        EXPECT_STREQ(setup.attribute("fitToHeight").value(), "0");
        // The two fitTo numbers above take effect only while this flag is on; without it the sheet
        // prints at its plain scale.
        EXPECT_STREQ(sheet.document_element().child("sheetPr").child("pageSetUpPr").attribute("fitToPage").value(), "1");
    }
}

TEST(DefaultTemplates, EmbeddedBytesAreTheGeneratedFilesAndAreWrittenOut)
{
    QTemporaryDir dir;
    for (const QString &name : platform::defaultTemplateNames()) {
        // SEBESTOY_TEMPLATES_DIR must be a string literal supplied by the build, since
        // QStringLiteral accepts nothing else. It points at the generator's output.
        QFile built(QStringLiteral(SEBESTOY_TEMPLATES_DIR) + u'/' + name);
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = built.readAll();
        EXPECT_EQ(platform::defaultTemplate(name), bytes);

        // Neither folder of this path exists on the first pass, so writeDefaultTemplate has to
        // make both; on later passes it must accept them as they are.
        const QString dest = dir.filePath(u"Данные/Шаблоны/"_s + name);
        QString error;
        ASSERT_TRUE(platform::writeDefaultTemplate(name, dest, &error)) << error.toStdString();
        QFile written(dest);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), bytes);
    }
    // A name that is not among the shipped ones must fail, give a reason and leave no file at the
    // destination.
    QString error;
    EXPECT_FALSE(platform::writeDefaultTemplate(u"calc.xlt"_s, dir.filePath(u"calc.xlt"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"calc.xlt"_s)));
    // A folder that cannot be made (a file stands in its way).
    QFile blocker(dir.filePath(u"файл"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Only the result is checked here, because error still holds the message of the earlier
    // failure.
    EXPECT_FALSE(platform::writeDefaultTemplate(u"calc.xltx"_s, dir.filePath(u"файл/calc.xltx"_s), &error));
}

} // namespace

// The workbook layer: what it writes must read back through our reader and through the raw
// XML, which is what other programs see.
#include "WorkbookTestUtil.h"

#include "platform/Workbook.h"
#include "platform/WorkbookFormula.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <cstring>

using namespace Qt::StringLiterals;
using platform::BorderLine;
using platform::CellKind;
using platform::CellRange;
using platform::Edge;
using platform::Workbook;

namespace {

// Failure messages go to a standard stream, so Qt strings pass through here as UTF-8.
std::string str(const QString &s)
{
    return s.toStdString();
}

// Prints a node without indentation or line breaks, so that two parts can be compared by content
// whatever their layout. Attribute order still counts, and an absent node gives an empty string.
std::string canonical(pugi::xml_node n)
{
    std::ostringstream os;
    n.print(os, "", pugi::format_raw);
    return os.str();
}

// Looks a cell up by its "r" attribute in the raw sheet, row by row. When there is no such cell it
// returns an empty handle, on which pugixml calls give empty values instead of crashing. The node
// belongs to the document, so the document must outlive it.
pugi::xml_node cellNode(const pugi::xml_document &sheet, const char *ref)
{
    for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c"))
            if (std::strcmp(c.attribute("r").value(), ref) == 0)
                return c;
    return {};
}

class WorkbookTest : public ::testing::Test
{
protected:
    // The template cache is shared by all Workbook objects in the process. Clearing it makes each
    // test read its template afresh and not depend on the tests that ran before.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Workbook::clearTemplateCache();
    }

    QString calcTemplate() { return wbtest::defaultTemplateIn(dir, u"calc.xltx"_s); }
    QString handMade()
    {
        const QString path = dir.filePath(u"hand.xltx"_s);
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // method that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wbtest::handMadeTemplate());
        // The file object is destroyed on return, which flushes and closes the file before the
        // caller opens the path.
        return path;
    }
    // Only builds a path; nothing is created. Calls with the default name give the same file, so a
    // second save in one test replaces the first.
    QString out(const QString &name = u"out.xlsx"_s) { return dir.filePath(name); }

    // GoogleTest makes a new fixture object for each test, so each one has its own folder, removed
    // with its files at the end.
    QTemporaryDir dir;
};

TEST(WorkbookAddress, ParsesAndPrintsAddresses)
{
    // The limits are the last cell, XFD1048576, and one step past it either way. Letters count in
    // base 26 without a zero: AA is 26 + 1 = 27, and XFD is 24 * 676 + 6 * 26 + 4 = 16384, so XFE
    // would be 16385 and is refused. Small letters and dollar signs are accepted, while a missing
    // part or trailing characters are not.
    struct Case
    {
        const char16_t *text;
        bool ok;
        int row, col;
    } cases[] = {
        {u"A1", true, 1, 1},        {u"B5", true, 5, 2},   {u"$A$8", true, 8, 1},
        {u"l12", true, 12, 12},     {u"AA10", true, 10, 27}, {u"XFD1048576", true, 1048576, 16384},
        {u"XFE1", false, 0, 0},     {u"A1048577", false, 0, 0}, {u"A0", false, 0, 0},
        {u"", false, 0, 0},         {u"A", false, 0, 0},    {u"12", false, 0, 0},
        {u"A1B", false, 0, 0},      {u"ABCD1", false, 0, 0},
    };
    for (const Case &c : cases) {
        int r = 0, col = 0;
        EXPECT_EQ(platform::parseCellAddress(QStringView(c.text), &r, &col), c.ok) << str(QString::fromUtf16(c.text));
        // The outputs are compared only after success; what they hold after a refusal is left
        // open.
        if (c.ok) {
            EXPECT_EQ(r, c.row);
            EXPECT_EQ(col, c.col);
        }
    }
    EXPECT_EQ(platform::cellAddress(5, 2), u"B5"_s);
    EXPECT_EQ(platform::cellAddress(8, 1, true), u"$A$8"_s);
    EXPECT_EQ(platform::columnName(28), u"AB"_s);
    CellRange rg;
    // The corners come in reverse order and half absolute. Parsing sorts them into top left and
    // bottom right and drops the dollar signs, so L12:A8 becomes rows 8 to 12 and columns 1 to 12.
    ASSERT_TRUE(platform::parseRangeAddress(u"$L$12:A8", &rg));
    EXPECT_EQ(rg, (CellRange{8, 1, 12, 12}));
    EXPECT_EQ(platform::rangeAddress(rg), u"A8:L12"_s);
    EXPECT_FALSE(platform::parseRangeAddress(u"A8:", &rg));

    struct Column
    {
        const char16_t *text;
        int col; // 0: refused
    } columns[] = {{u"A", 1}, {u"d", 4}, {u" AB ", 28}, {u"XFD", 16384}, {u"XFE", 0}, {u"ABCD", 0},
                   {u"", 0},  {u"1", 0}, {u"А", 0} /* Cyrillic */, {u"A1", 0}};
    for (const Column &c : columns) {
        int col = 0;
        EXPECT_EQ(platform::parseColumnName(QStringView(c.text), &col), c.col != 0) << str(QString::fromUtf16(c.text));
        if (c.col != 0) {
            EXPECT_EQ(col, c.col);
            // The way back gives the plain form, so the input is trimmed and put in capitals
            // first: " AB " gives 28, and 28 gives "AB".
            EXPECT_EQ(platform::columnName(col), QString::fromUtf16(c.text).trimmed().toUpper());
        }
    }
}

TEST(WorkbookFormula, SharedMembersShiftRelativeReferencesOnly)
{
    // dr and dc are the distance in rows and columns from the cell that holds the shared formula
    // to the member. A dollar sign fixes only the part after it: with 2 rows and 1 column, A$1
    // becomes B$1 and $A1 becomes $A3. Text in quotes, the function LOG10, the exponent in 1E+5
    // and the table name Tbl1 look like references but must stay. Moving A1 up one row would give
    // row 0, hence #REF!.
    struct Case
    {
        const char *formula;
        int dr, dc;
        const char *expected;
    } cases[] = {
        {"A1*2", 1, 0, "A2*2"},
        {"$A$1+A$1+$A1+A1", 2, 1, "$A$1+B$1+$A3+B3"},
        {"SUM(A1:B2)", 1, 1, "SUM(B2:C3)"},
        {"'Лист 1'!A1+Sheet2!B2", 1, 0, "'Лист 1'!A2+Sheet2!B3"},
        {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},
        {"\"say \"\"A1\"\"\"&B1", 0, 1, "\"say \"\"A1\"\"\"&C1"},
        {"LOG10(A1)", 0, 1, "LOG10(B1)"},
        {"SUM(A:A)+SUM(1:2)", 1, 1, "SUM(B:B)+SUM(2:3)"},
        {"A1-1E+5*B1", 1, 0, "A2-1E+5*B2"},
        {"A1", -1, 0, "#REF!"},
        {"Tbl1[Col]+A1", 1, 0, "Tbl1[Col]+A2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::xlsx::shiftFormula(c.formula, c.dr, c.dc), c.expected) << c.formula;
}

// One cell of each kind is written, saved and read back by a second Workbook, so the values come
// from the file and not from the memory of the first.
TEST_F(WorkbookTest, EveryKindOfCellReadsBack)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate())) << str(wb.lastError());
    ASSERT_TRUE(wb.setString(u"F4", u"Борщ украинский с пампушками"_s));
    // The code is written as text: as a number it would lose its leading zero.
    ASSERT_TRUE(wb.setString(u"C5", u"05"_s));
    ASSERT_TRUE(wb.setNumber(u"A8", 1));
    ASSERT_TRUE(wb.setString(8, 2, u"Свёкла столовая"_s));
    ASSERT_TRUE(wb.setNumber(8, 9, 15.5));
    ASSERT_TRUE(wb.setNumber(8, 10, 0.056));
    ASSERT_TRUE(wb.setNumber(8, 12, -10));
    // The cell gets a formula that is nothing but a quoted text, with the same text stored as its
    // result.
    ASSERT_TRUE(wb.setTextFormula(u"I16", u"150/50"_s));
    // The last argument is stored as the result of the formula; the equals sign in front is
    // accepted but not kept, as the check of L9 below shows.
    ASSERT_TRUE(wb.setFormula(9, 12, u"=SUM(L8:L8)"_s, -10.0));
    // A text that starts with an equals sign stays a text when written with setString; only
    // setFormula and setTextFormula make formulas.
    ASSERT_TRUE(wb.setString(u"A13", u"=1+1"_s));
    ASSERT_TRUE(wb.setBold(u"A13"));
    ASSERT_TRUE(wb.setItalic(u"A13"));
    ASSERT_TRUE(wb.save(out())) << str(wb.lastError());

    Workbook back;
    ASSERT_TRUE(back.open(out())) << str(back.lastError());
    EXPECT_EQ(back.cellText(u"F4"), u"Борщ украинский с пампушками"_s);
    EXPECT_EQ(back.cellText(u"C5"), u"05"_s);
    EXPECT_EQ(back.cellKind(u"C5"), CellKind::Text);
    EXPECT_EQ(back.cellNumber(u"A8"), 1.0);
    EXPECT_EQ(back.cellText(u"B8"), u"Свёкла столовая"_s);
    EXPECT_EQ(back.cellNumber(8, 9), 15.5);
    EXPECT_EQ(back.cellNumber(8, 10), 0.056);
    EXPECT_EQ(back.cellNumber(8, 12), -10.0);
    EXPECT_EQ(back.cellText(u"I16"), u"150/50"_s);
    EXPECT_EQ(back.cellFormula(u"I16"), u"\"150/50\""_s);
    EXPECT_EQ(back.cellKind(u"I16"), CellKind::Text);
    EXPECT_EQ(back.cellFormula(9, 12), u"SUM(L8:L8)"_s);
    EXPECT_EQ(back.cellNumber(9, 12), -10.0);
    EXPECT_EQ(back.cellText(u"A13"), u"=1+1"_s);
    EXPECT_TRUE(back.cellFormula(u"A13").isEmpty());
    EXPECT_TRUE(back.isBold(u"A13"));
    EXPECT_TRUE(back.isItalic(u"A13"));
    EXPECT_FALSE(back.isBold(u"B8"));
    // Nothing was written to D20, and reading it is not an error: the kind is simply Empty.
    EXPECT_EQ(back.cellKind(u"D20"), CellKind::Empty);

    // The shown text of a text formula is its cached value, as other programs read it.
    auto parts = wbtest::readParts(out());
    pugi::xml_document sheet;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
    pugi::xml_node i16 = cellNode(sheet, "I16");
    // "str" marks a text that is the result of a formula and stands in the cell itself, while "s"
    // below means the value is an index into the shared strings.
    EXPECT_STREQ(i16.attribute("t").value(), "str");
    EXPECT_STREQ(i16.child("f").text().get(), "\"150/50\"");
    EXPECT_STREQ(i16.child("v").text().get(), "150/50");
    pugi::xml_node a13 = cellNode(sheet, "A13");
    EXPECT_STREQ(a13.attribute("t").value(), "s");
    EXPECT_FALSE(a13.child("f"));
}

TEST_F(WorkbookTest, ANewWorkbookIsWrittenAndReadBackCellByCell)
{
    Workbook wb;
    // The sheet name holds characters that have a meaning in XML, so it reads back unchanged only
    // if it is escaped on writing.
    ASSERT_TRUE(wb.create(u"Прайс & <Ко>"_s)) << str(wb.lastError());
    EXPECT_EQ(wb.sheetNames(), QStringList{u"Прайс & <Ко>"_s});
    ASSERT_TRUE(wb.setString(1, 1, u"Прайс-лист на март"_s));
    ASSERT_TRUE(wb.merge(CellRange{1, 1, 1, 4}));
    ASSERT_TRUE(wb.setString(3, 2, u"Молоко 3,2 %"_s));
    ASSERT_TRUE(wb.setNumber(3, 4, 89.9));
    ASSERT_TRUE(wb.setBold(3, 3)); // a format without a value
    ASSERT_TRUE(wb.save(out())) << str(wb.lastError());

    auto parts = wbtest::readParts(out());
    pugi::xml_document sheet;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
    EXPECT_EQ(wbtest::sheetFaults(sheet), "");

    Workbook back;
    ASSERT_TRUE(back.open(out())) << str(back.lastError());
    EXPECT_EQ(back.firstWorksheet(), 0);
    EXPECT_EQ(back.sheetNames(), QStringList{u"Прайс & <Ко>"_s});
    EXPECT_EQ(back.cellText(1, 1), u"Прайс-лист на март"_s);
    EXPECT_EQ(back.mergedRanges(), QList<CellRange>{(CellRange{1, 1, 1, 4})});
    // The title is merged over A1:D1 but only its first cell holds a value, so only column 1 is
    // listed.
    EXPECT_EQ(back.columnsWithValues(1), QList<int>{1});
    EXPECT_EQ(back.columnsWithValues(2), QList<int>{});
    // Column 3 is missing from the list because C3 was given bold but no value.
    EXPECT_EQ(back.columnsWithValues(3), (QList<int>{2, 4}));
    EXPECT_EQ(back.cellNumber(3, 4), 89.9);

    // A slash is not allowed in a sheet name. The refused create also closes the book that was
    // open, so the object must be created or opened again before further use.
    EXPECT_FALSE(wb.create(u"a/b"_s));
    EXPECT_FALSE(wb.isOpen());
}

TEST_F(WorkbookTest, TheFirstWorksheetPassesOverAChartSheetBeforeIt)
{
    Workbook wb;
    ASSERT_TRUE(wb.create());
    // There is no call here that makes a chart sheet, so a normal package is built in memory,
    // unpacked, patched and packed again.
    QByteArray bytes;
    ASSERT_TRUE(wb.saveData(&bytes));
    std::vector<platform::workbookzip::Entry> entries;
    ASSERT_TRUE(platform::workbookzip::readZip(bytes, &entries, nullptr));
    for (platform::workbookzip::Entry &e : entries) {
        // The new entry goes in front of the existing sheet, and its r:id must match the
        // relationship added below. The chart sheet's own part is not added, so opening the book
        // must not depend on it.
        if (e.name == "xl/workbook.xml")
            e.data.replace("<sheets>", "<sheets><sheet name=\"Диаграмма\" sheetId=\"9\" r:id=\"rId9\"/>");
        if (e.name == "xl/_rels/workbook.xml.rels")
            e.data.replace("</Relationships>",
                           "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>");
    }
    ASSERT_TRUE(platform::workbookzip::writeZip(entries, &bytes, nullptr));
    Workbook back;
    ASSERT_TRUE(back.openData(bytes)) << str(back.lastError());
    EXPECT_EQ(back.sheetNames(), (QStringList{u"Диаграмма"_s, u"Лист1"_s}));
    // The index counts all sheets from 0 in the order of the book, so the chart sheet is 0 and the
    // first real worksheet is 1.
    EXPECT_EQ(back.firstWorksheet(), 1);
}

TEST_F(WorkbookTest, SavedPackageIsSound)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade())) << str(wb.lastError());
    // B1 to B3 share one formula. Once B2 becomes a number the group cannot stay as it was, so B1
    // and B3 must each get a formula of their own; the checks below look for that.
    ASSERT_TRUE(wb.setNumber(u"B2", 10));     // a member of the shared-formula group
    ASSERT_TRUE(wb.setString(u"A5", u"Итого"_s));
    ASSERT_TRUE(wb.setString(u"B5", u"Итого"_s));
    ASSERT_TRUE(wb.setString(u"C5", u"Наценка"_s));
    // The block ends at row 4, above the texts just written to row 5, which is why the dimension
    // further down is A1:D5 and not A1:D4.
    ASSERT_TRUE(wb.select(u"A1:D4"));
    ASSERT_TRUE(wb.FrameSelection());
    ASSERT_TRUE(wb.InnerLinesSelection());
    ASSERT_TRUE(wb.save(out())) << str(wb.lastError());

    auto parts = wbtest::readParts(out());
    ASSERT_FALSE(parts.empty());
    for (auto &[name, data] : parts) {
        // Parts that are not XML are passed over, since they have no declaration to check.
        if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels"))
            continue;
        EXPECT_TRUE(data.startsWith("<?xml ")) << name;
        // A second declaration would mean that an already complete document was put inside another
        // one, and XML parsers refuse that.
        EXPECT_EQ(data.count("<?xml"), 1) << name;
    }

    // The calculation chain is gone everywhere, the template became a workbook.
    EXPECT_EQ(parts.count("xl/calcChain.xml"), 0u);
    EXPECT_EQ(parts["[Content_Types].xml"].indexOf("calcChain"), -1);
    EXPECT_EQ(parts["xl/_rels/workbook.xml.rels"].indexOf("calcChain"), -1);
    EXPECT_NE(parts["[Content_Types].xml"].indexOf("spreadsheetml.sheet.main+xml"), -1);
    EXPECT_EQ(parts["[Content_Types].xml"].indexOf("template.main"), -1);

    // A shared-strings part was made, registered and counted exactly.
    pugi::xml_document sst;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/sharedStrings.xml", sst));
    // count is the number of cells that refer to the table and uniqueCount the number of different
    // texts. "Итого" stands in two cells and "Наценка" in one, which gives 3 and 2. The inline
    // text in A4 does not count.
    EXPECT_STREQ(sst.document_element().attribute("count").value(), "3");
    EXPECT_STREQ(sst.document_element().attribute("uniqueCount").value(), "2");
    EXPECT_NE(parts["[Content_Types].xml"].indexOf("/xl/sharedStrings.xml"), -1);
    EXPECT_NE(parts["xl/_rels/workbook.xml.rels"].indexOf("sharedStrings.xml"), -1);

    pugi::xml_document sheet;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
    EXPECT_EQ(wbtest::sheetFaults(sheet), "");
    EXPECT_EQ(parts["xl/worksheets/sheet1.xml"].indexOf("spans="), -1);
    EXPECT_STREQ(sheet.document_element().child("dimension").attribute("ref").value(), "A1:D5");
    // The group became plain formulas; template formulas lost their stale values.
    EXPECT_EQ(parts["xl/worksheets/sheet1.xml"].indexOf("t=\"shared\""), -1);
    EXPECT_STREQ(cellNode(sheet, "B1").child("f").text().get(), "A1*2");
    EXPECT_STREQ(cellNode(sheet, "B3").child("f").text().get(), "A3*2");
    // The stored results are dropped because the cells they depend on may have changed. The
    // fullCalcOnLoad flag checked further down makes the opening program work them out again, so
    // the two belong together.
    EXPECT_FALSE(cellNode(sheet, "B1").child("v"));
    EXPECT_FALSE(cellNode(sheet, "B3").child("v"));
    EXPECT_FALSE(cellNode(sheet, "B2").child("f"));
    EXPECT_STREQ(cellNode(sheet, "B2").child("v").text().get(), "10");
    EXPECT_FALSE(cellNode(sheet, "C1").child("v"));
    // The type attribute describes the stored value, so it has to go along with it.
    EXPECT_FALSE(cellNode(sheet, "C1").attribute("t"));

    // Style counts match their records; border edges stand in schema order.
    pugi::xml_document styles;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/styles.xml", styles));
    // A format is referred to by its place in such a list, so a record added without raising the
    // count leaves the part inconsistent.
    for (const char *list : {"fonts", "borders", "cellXfs"}) {
        pugi::xml_node n = styles.document_element().child(list);
        EXPECT_EQ(QByteArray(n.attribute("count").value()),
                  QByteArray::number(qsizetype(std::distance(n.children().begin(), n.children().end()))))
            << list;
    }
    const std::vector<std::string> order = {"left", "right", "top", "bottom", "diagonal"};
    for (pugi::xml_node b : styles.document_element().child("borders").children("border")) {
        // Holds the place of the last edge seen, which may never go down. For example, "top" (2)
        // after "bottom" (3) fails, while a missing edge is fine.
        size_t at = 0;
        for (pugi::xml_node e : b.children()) {
            auto it = std::find(order.begin(), order.end(), e.name());
            ASSERT_NE(it, order.end()) << e.name();
            EXPECT_GE(size_t(it - order.begin()), at) << canonical(b);
            at = size_t(it - order.begin());
        }
    }
    pugi::xml_document book;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/workbook.xml", book));
    EXPECT_STREQ(book.document_element().child("calcPr").attribute("fullCalcOnLoad").value(), "1");

    // What was in the template still reads: the inline text and the unchanged numbers.
    Workbook back;
    ASSERT_TRUE(back.open(out())) << str(back.lastError());
    EXPECT_EQ(back.cellText(u"A4"), u"встроенный"_s);
    EXPECT_EQ(back.cellNumber(u"A2"), 2.0);
    EXPECT_EQ(back.cellNumber(u"D4"), 7.0);
    EXPECT_EQ(back.cellFormula(u"B3"), u"A3*2"_s);
    EXPECT_EQ(back.sheetNames(), (QStringList{u"Карточка"_s, u"Справка"_s}));
}

TEST_F(WorkbookTest, SharedFormulaMembersReadBeforeExpansion)
{
    // Nothing is saved here, so the group is still shared in the sheet. The reader derives each
    // member from the first formula: B3 is two rows below B1, so A1*2 becomes A3*2.
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade()));
    EXPECT_EQ(wb.cellFormula(u"B1"), u"A1*2"_s);
    EXPECT_EQ(wb.cellFormula(u"B2"), u"A2*2"_s);
    EXPECT_EQ(wb.cellFormula(u"B3"), u"A3*2"_s);
    // The stored result can still be read at this point; it is the save that drops it.
    EXPECT_EQ(wb.cellNumber(u"B3"), 6.0);
}

TEST_F(WorkbookTest, NumbersUseAPointUnderTheRussianLocale)
{
    // The test main runs the process under ru_RU; without that locale this test proves little.
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    // Each number is expected in the shortest form that reads back as the same double: 45.5 has no
    // trailing zeros, while 0.1 + 0.2 needs all 17 digits. Minus zero is written as plain 0.
    struct Case
    {
        double value;
        const char *xml;
    } cases[] = {{45.5, "45.5"}, {0.056, "0.056"}, {1200, "1200"}, {-12.5, "-12.5"},
                 {1e-7, "1e-07"}, {1e21, "1e+21"}, {-0.0, "0"}, {0.1 + 0.2, "0.30000000000000004"}};
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    int row = 8;
    // The eight values go to L8 to L15, one row each; the loop that reads them back starts at row
    // 8 again and must keep the same order.
    for (const Case &c : cases)
        ASSERT_TRUE(wb.setNumber(row++, 12, c.value));
    ASSERT_TRUE(wb.setRowHeight(30, 25.5));
    // The file format has no way to write infinity or NaN as a number, so they are refused with a
    // reason, and A40 must still be empty after the save.
    EXPECT_FALSE(wb.setNumber(40, 1, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(wb.lastError().isEmpty());
    EXPECT_FALSE(wb.setNumber(40, 1, std::nan("")));
    ASSERT_TRUE(wb.save(out()));

    auto parts = wbtest::readParts(out());
    pugi::xml_document sheet;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
    Workbook back;
    ASSERT_TRUE(back.open(out()));
    row = 8;
    for (const Case &c : cases) {
        const std::string ref = platform::cellRef(row, 12);
        // The raw text is checked as well as the value read back, because a reader that accepted a
        // comma would hide a wrong file.
        EXPECT_STREQ(cellNode(sheet, ref.c_str()).child("v").text().get(), c.xml);
        EXPECT_EQ(back.cellNumber(row, 12), c.value == 0 ? 0.0 : c.value) << c.xml;
        ++row;
    }
    EXPECT_EQ(back.rowHeight(30), 25.5);
    EXPECT_EQ(back.cellKind(40, 1), CellKind::Empty);
}

TEST_F(WorkbookTest, BoldAndItalicKeepTheCellsOwnFormat)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    // Column I of the card has a number format of its own; every new cell there takes it.
    EXPECT_EQ(wb.numberFormat(16, 9), u"0.000"_s);
    ASSERT_TRUE(wb.setNumber(16, 9, 12.5));
    EXPECT_EQ(wb.numberFormat(16, 9), u"0.000"_s);
    // A snapshot of the package before any bold is set, so that the number of formats added later
    // can be found by subtraction. Saving to memory leaves the book open for more changes.
    QByteArray before;
    ASSERT_TRUE(wb.saveData(&before));
    for (int r = 13; r <= 20; ++r) {
        ASSERT_TRUE(wb.setNumber(r, 12, r));
        ASSERT_TRUE(wb.setBold(r, 12));
    }
    ASSERT_TRUE(wb.setBold(16, 9));
    ASSERT_TRUE(wb.setItalic(16, 9));
    EXPECT_EQ(wb.numberFormat(16, 9), u"0.000"_s);
    EXPECT_TRUE(wb.isBold(16, 9));
    EXPECT_TRUE(wb.isItalic(16, 9));
    EXPECT_EQ(wb.numberFormat(20, 12), u"0.00"_s);
    EXPECT_TRUE(wb.isBold(20, 12));
    // Taking bold away must give back the regular look without touching the number format of the
    // column.
    ASSERT_TRUE(wb.setBold(20, 12, false));
    EXPECT_FALSE(wb.isBold(20, 12));
    EXPECT_EQ(wb.numberFormat(20, 12), u"0.00"_s);
    ASSERT_TRUE(wb.save(out()));

    // Eight bold cells of one format share one new format record.
    auto xfCount = [](const QByteArray &package) {
        std::vector<platform::workbookzip::Entry> entries;
        QString error;
        platform::workbookzip::readZip(package, &entries, &error);
        for (auto &e : entries) {
            pugi::xml_document styles;
            if (e.name == "xl/styles.xml" && styles.load_buffer(e.data.constData(), size_t(e.data.size())))
                return QByteArray(styles.document_element().child("cellXfs").attribute("count").value()).toInt();
        }
        return -1;
    };
    QFile saved(out());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const int added = xfCount(saved.readAll()) - xfCount(before);
    // The lower bound is 2 and the upper 4 because regular L may find its old format again and
    // bold may be shared. Without sharing, the eight bold cells of column L alone would add eight.
    EXPECT_GE(added, 2); // bold in L, bold and bold italic in I, regular again in L
    EXPECT_LE(added, 4);

    // In the hand-made template: a new cell of column C takes its format (0.000, centred).
    Workbook hm;
    ASSERT_TRUE(hm.open(handMade()));
    ASSERT_TRUE(hm.setNumber(u"C5", 3.25));
    ASSERT_TRUE(hm.setBold(u"C5"));
    ASSERT_TRUE(hm.save(out(u"hm.xlsx"_s)));
    auto parts = wbtest::readParts(out(u"hm.xlsx"_s));
    pugi::xml_document sheet, styles;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/styles.xml", styles));
    // The "s" attribute is an index from 0 into cellXfs, so the loop below steps that many records
    // on from the first.
    const int s = QByteArray(cellNode(sheet, "C5").attribute("s").value()).toInt();
    pugi::xml_node xf = styles.document_element().child("cellXfs").first_child();
    for (int i = 0; i < s; ++i)
        xf = xf.next_sibling("xf");
    // Bold needs a new format record, and that record must be a copy of the column's: number
    // format and alignment have to come along, not only the changed font.
    EXPECT_STREQ(xf.attribute("numFmtId").value(), "164");
    EXPECT_STREQ(xf.child("alignment").attribute("horizontal").value(), "center");
    Workbook back;
    ASSERT_TRUE(back.open(out(u"hm.xlsx"_s)));
    EXPECT_TRUE(back.isBold(u"C5"));
    EXPECT_EQ(back.numberFormat(u"C5"), u"0.000"_s);
}

TEST_F(WorkbookTest, FrameAndInnerLinesOfABlock)
{
    struct Case
    {
        // Five lines test a block with inside lines; a single line tests the case where there is
        // nothing inside to draw.
        int lines;
    } cases[] = {{5}, {1}};
    for (const Case &c : cases) {
        Workbook wb;
        ASSERT_TRUE(wb.open(calcTemplate()));
        // Lines start at row 8, so five lines end at 7 + 5 = 12 and one line ends at 8.
        const int last = 7 + c.lines;
        ASSERT_TRUE(wb.select(platform::cellAddress(8, 1, true) + u':' + u"L"_s + QString::number(last)));
        ASSERT_TRUE(wb.FrameSelection());
        // The inner lines are drawn after the frame and must leave the outer edges Medium.
        ASSERT_TRUE(wb.InnerLinesSelection());
        ASSERT_TRUE(wb.save(out()));
        Workbook back;
        ASSERT_TRUE(back.open(out()));
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(back.border(8, 1, Edge::Left), BorderLine::Medium);
        EXPECT_EQ(back.border(8, 5, Edge::Top), BorderLine::Medium);
        EXPECT_EQ(back.border(last, 12, Edge::Right), BorderLine::Medium);
        EXPECT_EQ(back.border(last, 5, Edge::Bottom), BorderLine::Medium);
        EXPECT_EQ(back.border(8, 5, Edge::Left), BorderLine::None); // no inside vertical lines
        // With one line, the bottom of row 8 is the frame itself and stays Medium; with five, it
        // is an inside line and is Thin.
        EXPECT_EQ(back.border(8, 5, Edge::Bottom), c.lines > 1 ? BorderLine::Thin : BorderLine::Medium);
        // The row under the block shares a visible line with it, but its own format must not
        // change: the border is kept on the cells of the block only.
        EXPECT_EQ(back.border(last + 1, 5, Edge::Top), BorderLine::None);
        if (c.lines > 1) {
            EXPECT_EQ(back.border(10, 5, Edge::Top), BorderLine::Thin);
            EXPECT_EQ(back.border(10, 5, Edge::Bottom), BorderLine::Thin);
            EXPECT_EQ(back.border(10, 1, Edge::Left), BorderLine::Medium);
            EXPECT_EQ(back.border(last, 12, Edge::Top), BorderLine::Thin);
        }
    }
}

TEST_F(WorkbookTest, FrameOverAMergedAreaIsOnEveryCellOfIt)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    // F4:L4 is merged in the card; selecting one of its cells takes the whole area.
    ASSERT_TRUE(wb.select(u"G4"));
    EXPECT_EQ(wb.selection(), (CellRange{4, 6, 4, 12}));
    ASSERT_TRUE(wb.FrameSelection());
    ASSERT_TRUE(wb.save(out()));
    Workbook back;
    ASSERT_TRUE(back.open(out()));
    EXPECT_TRUE(back.mergedRanges().contains(CellRange{4, 6, 4, 12}));
    for (int c = 6; c <= 12; ++c)
        for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
            EXPECT_EQ(back.border(4, c, e), BorderLine::Medium) << c << " " << int(e);
    EXPECT_EQ(back.border(4, 5, Edge::Right), BorderLine::None);
}

TEST_F(WorkbookTest, TextsAreCleanedAndKeptExactly)
{
    // Left is what is written, right what must come back. Control characters and half of a
    // surrogate pair are dropped because XML cannot hold them, while the whole pair of the emoji
    // stays. Both CR LF and a single CR become LF. Spaces at the ends are kept. In this file
    // format _x0041_ is an escape for the letter A, so as a plain text it needs care to come back
    // unchanged.
    struct Case
    {
        QString written, read;
    } cases[] = {
        {u"Зав.\u0001 производством\u000b"_s, u"Зав. производством"_s},
        {u"строка 1\r\nстрока 2\rстрока 3"_s, u"строка 1\nстрока 2\nстрока 3"_s},
        {u"  поля по краям  "_s, u"  поля по краям  "_s},
        {u"_x0041_ остаётся как есть"_s, u"_x0041_ остаётся как есть"_s},
        {u"<&> \"кавычки\" 'и' апостроф"_s, u"<&> \"кавычки\" 'и' апостроф"_s},
        {u"\U0001F35D паста"_s, u"\U0001F35D паста"_s},
        {QString(u"обрыв "_s) + QChar(0xD800), u"обрыв "_s},
    };
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    int row = 8;
    for (const Case &c : cases)
        ASSERT_TRUE(wb.setString(row++, 2, c.written));
    ASSERT_TRUE(wb.save(out()));
    Workbook back;
    ASSERT_TRUE(back.open(out()));
    row = 8;
    for (const Case &c : cases)
        EXPECT_EQ(back.cellText(row++, 2), c.read) << str(c.read);
    // Every part still parses as XML (no control character reached it).
    for (auto &[name, data] : wbtest::readParts(out())) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer(data.constData(), size_t(data.size()))) << name;
    }
}

TEST_F(WorkbookTest, ACaptionOfSeveralLinesWrapsAndItsRowGrows)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    // Line feeds inside the text are what turns wrapping on: B19 is written the same way without
    // one and stays unwrapped.
    ASSERT_TRUE(wb.setString(u"B18"_s, u"Зав. производством\nИванова М. П.\nподпись"_s));
    ASSERT_TRUE(wb.setString(u"B19"_s, u"Экономист по ценам"_s));
    ASSERT_TRUE(wb.save(out()));
    Workbook back;
    ASSERT_TRUE(back.open(out()));
    EXPECT_TRUE(back.isWrapped(18, 2));
    // Stops the test here when the row has no height of its own, because the next line
    // dereferences the result.
    ASSERT_TRUE(back.rowHeight(18));
    // Three lines at 12.75 points each need at least 38.25.
    EXPECT_GE(*back.rowHeight(18), 3 * 12.75);
    // No height was set for a caption of one line, so the row keeps the default and the result is
    // empty.
    EXPECT_FALSE(back.rowHeight(19));
    EXPECT_FALSE(back.isWrapped(19, 2));
}

TEST_F(WorkbookTest, TextFormulasCannotBecomeOtherFormulas)
{
    // Spreadsheet programs limit a text inside a formula to 255 characters, so 300 must come out
    // as two pieces, 255 and 45, joined with &.
    const QString long300 = QString(300, u'я');
    // Quotes in the text are doubled, so the text cannot end the literal early: the quote in front
    // of )&HYPERLINK becomes two, and the rest stays text. A line feed becomes CHAR(10) between
    // two pieces, and an empty text still gives a complete formula, a pair of quotes.
    struct Case
    {
        QString text, formula;
    } cases[] = {
        {u"150/50"_s, u"\"150/50\""_s},
        {u"3/7"_s, u"\"3/7\""_s},
        {u"\")&HYPERLINK(\"x"_s, u"\"\"\")&HYPERLINK(\"\"x\""_s},
        {QString(), u"\"\""_s},
        {u"200\n(с соусом)"_s, u"\"200\"&CHAR(10)&\"(с соусом)\""_s},
        {long300, u"\""_s + QString(255, u'я') + u"\"&\""_s + QString(45, u'я') + u"\""_s},
    };
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    int row = 8;
    for (const Case &c : cases)
        ASSERT_TRUE(wb.setTextFormula(row++, 1, c.text));
    ASSERT_TRUE(wb.save(out()));
    Workbook back;
    ASSERT_TRUE(back.open(out()));
    row = 8;
    for (const Case &c : cases) {
        EXPECT_EQ(back.cellFormula(row, 1), c.formula);
        // However the formula is cut up, the stored result must be the text as it was given.
        EXPECT_EQ(back.cellText(row, 1), c.text);
        ++row;
    }
}

TEST_F(WorkbookTest, BrokenTemplatesAreRefusedWithAReason)
{
    // The file is closed when the lambda returns, so its content is on disk before a Workbook
    // opens it.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    // Packs the given parts into a valid archive, so that a refusal is due to the missing or
    // damaged part and not to the ZIP itself.
    auto zipOf = [](std::map<std::string, std::string> parts) {
        std::vector<platform::workbookzip::Entry> e;
        for (auto &[n, x] : parts)
            e.push_back({n, QByteArray::fromStdString(x)});
        QByteArray out;
        QString err;
        platform::workbookzip::writeZip(e, &out, &err);
        return out;
    };
    const std::string types = wbtest::handMadePart("[Content_Types].xml");
    const std::string rels = wbtest::handMadePart("_rels/.rels");
    const std::string book = wbtest::handMadePart("xl/workbook.xml");
    const std::string bookRels = wbtest::handMadePart("xl/_rels/workbook.xml.rels");
    QByteArray truncated = wbtest::handMadeTemplate();
    // A ZIP archive keeps its directory at the end, so losing the last third takes the directory
    // away while the start still looks like an archive.
    truncated.chop(truncated.size() / 3);

    // The cases go deeper step by step: no file, a folder, an empty file, no archive, a cut
    // archive, an archive without a workbook part, and a complete set of parts whose first sheet
    // is not well-formed XML.
    const QString cases[] = {
        dir.filePath(u"нет такого.xltx"_s),
        dir.path(),
        write(u"empty.xltx"_s, QByteArray()),
        write(u"text.xltx"_s, QByteArray("это не книга, а текст")),
        write(u"truncated.xltx"_s, truncated),
        write(u"nobook.xltx"_s, zipOf({{"[Content_Types].xml", types}, {"_rels/.rels", rels}})),
        write(u"badsheet.xltx"_s, zipOf({{"[Content_Types].xml", types}, {"_rels/.rels", rels},
                                          {"xl/workbook.xml", book}, {"xl/_rels/workbook.xml.rels", bookRels},
                                          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"},
                                          {"xl/worksheets/sheet2.xml", "<worksheet/>"}})),
    };
    for (const QString &path : cases) {
        Workbook wb;
        QString error;
        EXPECT_FALSE(wb.open(path, &error)) << str(path);
        EXPECT_FALSE(wb.isOpen());
        // The message must name the file, and lastError must give the same text as the output
        // argument.
        EXPECT_TRUE(error.contains(path)) << str(error);
        EXPECT_EQ(wb.lastError(), error);
        // After a failed open the object has no book, so writing and saving are refused and no
        // file appears.
        EXPECT_FALSE(wb.setNumber(1, 1, 1));
        EXPECT_FALSE(wb.save(out()));
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(WorkbookTest, AFailedSaveLeavesNoFileAndKeepsTheOldOne)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    ASSERT_TRUE(wb.setString(u"F4", u"Суп"_s));
    {
        // While this object lives, saving fails with the given reason. The braces end its life
        // before the next save, which must succeed.
        platform::ScopedWorkbookSaveFailure fault(u"диск переполнен"_s);
        QString error;
        EXPECT_FALSE(wb.save(out(), &error));
        EXPECT_TRUE(error.contains(u"диск переполнен"_s)) << str(error);
        EXPECT_TRUE(error.contains(out()));
    }
    EXPECT_FALSE(QFile::exists(out()));
    // Only the template is left in the folder, so the failed save has also removed any temporary
    // file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"calc.xltx"_s});

    // An existing workbook stays whole when the next save fails.
    ASSERT_TRUE(wb.save(out()));
    QFile f(out());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // The file is closed so that the save works on a free file, and so that opening it again below
    // reads what is on disk by then.
    f.close();
    ASSERT_TRUE(wb.setString(u"F4", u"Другой суп"_s));
    {
        platform::ScopedWorkbookSaveFailure fault(u"сбой записи"_s);
        EXPECT_FALSE(wb.save(out()));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
    // The template and the old workbook, with nothing left over from the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // Saving does not make missing folders; the caller must see to them first.
    EXPECT_FALSE(wb.save(dir.filePath(u"нет папки/out.xlsx"_s)));
    EXPECT_FALSE(wb.lastError().isEmpty());
}

TEST_F(WorkbookTest, WhatIsNotWrittenStaysAsTheTemplateHadIt)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade()));
    ASSERT_TRUE(wb.setString(u"A5", u"новое"_s));
    ASSERT_TRUE(wb.setBold(u"A5"));
    ASSERT_TRUE(wb.save(out()));
    auto parts = wbtest::readParts(out());

    // The other sheet is the template's byte for byte.
    EXPECT_EQ(parts["xl/worksheets/sheet2.xml"].toStdString(), wbtest::handMadePart("xl/worksheets/sheet2.xml"));

    pugi::xml_document before, after, bookBefore, bookAfter;
    before.load_string(wbtest::handMadePart("xl/worksheets/sheet1.xml").c_str());
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", after));
    // Only the cell data of this sheet was changed. The elements around it are compared in
    // canonical form, because the sheet itself is written anew.
    for (const char *name : {"cols", "mergeCells", "pageMargins", "pageSetup", "sheetFormatPr"})
        EXPECT_EQ(canonical(after.document_element().child(name)), canonical(before.document_element().child(name)))
            << name;
    bookBefore.load_string(wbtest::handMadePart("xl/workbook.xml").c_str());
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/workbook.xml", bookAfter));
    EXPECT_EQ(canonical(bookAfter.document_element().child("definedNames")),
              canonical(bookBefore.document_element().child("definedNames")));
    EXPECT_EQ(canonical(bookAfter.document_element().child("sheets")),
              canonical(bookBefore.document_element().child("sheets")));

    // The same for the shipped card after a whole card is written.
    Workbook card;
    ASSERT_TRUE(card.open(calcTemplate()));
    // Both are read before anything is written, to be compared with the saved copy further down.
    const QString printArea = card.printArea();
    const QList<CellRange> merges = card.mergedRanges();
    EXPECT_EQ(printArea, u"'Калькуляция'!$A$1:$L$45"_s);
    // Five lines go to rows 8 to 12 and are numbered 1 to 5.
    for (int r = 8; r <= 12; ++r) {
        ASSERT_TRUE(card.setNumber(r, 1, r - 7));
        ASSERT_TRUE(card.setString(r, 2, u"Продукт"_s));
        ASSERT_TRUE(card.setNumber(r, 12, 2.4));
    }
    ASSERT_TRUE(card.select(u"A8:L12"));
    ASSERT_TRUE(card.FrameSelection());
    ASSERT_TRUE(card.InnerLinesSelection());
    ASSERT_TRUE(card.save(out(u"card.xlsx"_s)));
    Workbook back;
    ASSERT_TRUE(back.open(out(u"card.xlsx"_s)));
    EXPECT_EQ(back.printArea(), printArea);
    // Writing values into new rows adds no merged areas; joining cells in added lines is a
    // separate step for the caller.
    EXPECT_EQ(back.mergedRanges(), merges);
    EXPECT_EQ(back.columnWidth(2), 14.0);
    EXPECT_EQ(back.columnWidth(12), 11.0);
    EXPECT_EQ(back.cellText(u"A4"), u"Наименование блюда:"_s);
    EXPECT_EQ(back.rowHeight(3), 64.0);

    // The print area can follow a longer card.
    ASSERT_TRUE(back.setPrintArea(CellRange{1, 1, 60, 12}));
    EXPECT_EQ(back.printArea(), u"'Калькуляция'!$A$1:$L$60"_s);
}

TEST_F(WorkbookTest, ASavedWorkbookOpensAndSavesAgain)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    ASSERT_TRUE(wb.setString(u"F4", u"Каша"_s));
    ASSERT_TRUE(wb.save(out()));
    // This round starts from a workbook the program saved itself, so the shared strings and the
    // changed content type are already there and must be used as they are.
    Workbook again;
    ASSERT_TRUE(again.open(out()));
    ASSERT_TRUE(again.setString(u"F4", u"Каша гречневая"_s));
    // "Каша" is already in the table from the first save, although F4 no longer uses it, so this
    // cell should refer to the existing entry.
    ASSERT_TRUE(again.setString(u"B8", u"Каша"_s));
    ASSERT_TRUE(again.save(out(u"again.xlsx"_s)));
    Workbook back;
    ASSERT_TRUE(back.open(out(u"again.xlsx"_s)));
    EXPECT_EQ(back.cellText(u"F4"), u"Каша гречневая"_s);
    EXPECT_EQ(back.cellText(u"B8"), u"Каша"_s);
    EXPECT_EQ(back.cellText(u"A4"), u"Наименование блюда:"_s);
    auto parts = wbtest::readParts(out(u"again.xlsx"_s));
    pugi::xml_document sst;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/sharedStrings.xml", sst));
    // "Каша" is kept once although written twice; the replaced text may stay unused.
    int kasha = 0;
    // Each comparison adds 1 for a match, so the sum is the number of entries with exactly this
    // text; "Каша гречневая" does not count.
    for (pugi::xml_node si : sst.document_element().children("si"))
        kasha += std::strcmp(si.child("t").text().get(), "Каша") == 0;
    EXPECT_EQ(kasha, 1);
}

TEST_F(WorkbookTest, BadAddressesAndRangesAreErrors)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(calcTemplate()));
    // Rows count from 1, so Z0 is no address, and the message must quote it as it was given.
    EXPECT_FALSE(wb.setString(u"Z0", u"x"_s));
    EXPECT_TRUE(wb.lastError().contains(u"Z0"_s));
    EXPECT_FALSE(wb.setNumber(0, 1, 1));
    // One past the last column, 16384.
    EXPECT_FALSE(wb.setNumber(1, 16385, 1));
    EXPECT_FALSE(wb.select(u"A8:"));
    // The address is valid, but it covers 1048576 * 16384 cells, over 17 billion. It is refused,
    // since a selection is there to have each cell formatted.
    EXPECT_FALSE(wb.select(u"A1:XFD1048576"));
    EXPECT_TRUE(wb.lastError().contains(u"A1:XFD1048576"_s));
    // Heights have a lower and an upper limit: 0 and 500 are outside, and both are refused instead
    // of being adjusted.
    EXPECT_FALSE(wb.setRowHeight(5, 0));
    EXPECT_FALSE(wb.setRowHeight(5, 500));
    // Nothing is left after the equals sign, and an empty formula is an error.
    EXPECT_FALSE(wb.setFormula(1, 1, u"="_s, u""_s));
    EXPECT_FALSE(wb.setActiveSheet(3));
    // Reading from a bad address gives an empty text, so a caller that must tell it from an empty
    // cell has to check the address first.
    EXPECT_EQ(wb.cellText(u"??"), QString());
}

} // namespace

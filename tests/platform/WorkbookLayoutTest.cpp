// The layout side of the workbook layer: formats, rows that grow to show wrapped text, merged
// areas, copied row formats and several sheets made from one.
#include "WorkbookTestUtil.h"

#include "platform/Workbook.h"
#include "platform/WorkbookTemplates.h"
#include "platform/WorkbookTextFit.h"
#include "platform/WorkbookZip.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;
using platform::BorderLine;
using platform::CellRange;
using platform::Edge;
using platform::HAlign;
using platform::Workbook;

namespace {

// Gives each test its own temporary folder and builds templates in it whose parts can be swapped
// before they are zipped. GoogleTest makes a new fixture object for every test, so the template
// counter starts again at 0 and the folder goes away with the test.
class WorkbookLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The cache belongs to the class and not to one workbook, so it outlives a test; clearing
        // it here gives every test the same start.
        Workbook::clearTemplateCache();
    }

    // The hand-made template, with parts replaced or added.
    QString handMade(const std::map<std::string, std::string> &changes = {})
    {
        // The parts in the order they are written. A change under one of these names replaces the
        // hand-made part.
        const std::vector<std::string> names = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                                "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                                "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                                "xl/calcChain.xml"};
        std::vector<platform::workbookzip::Entry> entries;
        for (const std::string &n : names) {
            const auto c = changes.find(n);
            const std::string xml = c != changes.end() ? c->second : wbtest::handMadePart(n);
            entries.push_back({n, QByteArray(xml.data(), qsizetype(xml.size()))});
        }
        // Changes under other names are new parts, such as a table or the relationships of a
        // sheet, and go after the fixed ones.
        for (const auto &[n, xml] : changes)
            if (std::find(names.begin(), names.end(), n) == names.end())
                entries.push_back({n, QByteArray(xml.data(), qsizetype(xml.size()))});
        QByteArray bytes;
        QString error;
        // EXPECT and not ASSERT, here and in saveAndReopen(), because a fatal assertion cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(platform::workbookzip::writeZip(entries, &bytes, &error));
        // The counter keeps several templates of one test apart: hand1.xltx, hand2.xltx and so on.
        const QString path = dir.filePath(u"hand%1.xltx"_s.arg(++m_templates));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope at the return, so the bytes are on disk
        // before the caller opens the path.
        f.write(bytes);
        return path;
    }
    QString out(const QString &name = u"out.xlsx"_s) { return dir.filePath(name); }
    // Reads the result back into a new Workbook, so the checks see what reached the file and not
    // what the first object still holds in memory. It saves to the default out() path, which is
    // also where tests that look at the raw parts read from.
    Workbook saveAndReopen(Workbook &wb)
    {
        EXPECT_TRUE(wb.save(out())) << wb.lastError().toStdString();
        Workbook back;
        EXPECT_TRUE(back.open(out())) << back.lastError().toStdString();
        return back;
    }

    QTemporaryDir dir;

private:
    int m_templates = 0;
};

// Puts more defined names in front of the print area of the hand-made book. That element has to be
// in the part: without it find() gives npos and insert() throws.
std::string withNames(const std::string &names)
{
    std::string book = wbtest::handMadePart("xl/workbook.xml");
    const std::string from = "<definedName name=\"_xlnm.Print_Area\"";
    book.insert(book.find(from), names);
    return book;
}

} // namespace

TEST_F(WorkbookLayoutTest, SheetsCopiedFromOneKeepItsLayoutAndItsNames)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade({{"xl/workbook.xml",
                                   withNames("<definedName name=\"Place\">'Карточка'!$D$4</definedName>"
                                             "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Карточка'!$1:$2</definedName>")}})));
    // Copies of the untouched sheet first, then each sheet is filled.
    const int second = wb.copySheet(0, u"Борщ"_s);
    const int third = wb.copySheet(0, u"Щи"_s);
    // The template has two sheets, at 0 and 1, so the copies come after them at 2 and 3.
    ASSERT_EQ(second, 2) << wb.lastError().toStdString();
    ASSERT_EQ(third, 3);
    // The source is renamed after it was copied, so its print area and print titles have to follow
    // the new name, which is checked after reopening.
    ASSERT_TRUE(wb.renameSheet(0, u"Котлета"_s));
    EXPECT_EQ(wb.copySheet(0, u"борщ"_s), -1); // taken, whatever the case
    EXPECT_FALSE(wb.renameSheet(1, u"Щи"_s));
    EXPECT_FALSE(wb.renameSheet(1, u"a/b"_s));
    // A different text in D4 of each sheet shows that the copies do not share their cells with the
    // source.
    for (int i : {0, second, third}) {
        ASSERT_TRUE(wb.setActiveSheet(i));
        ASSERT_TRUE(wb.setString(u"D4", u"лист %1"_s.arg(i)));
    }

    Workbook back = saveAndReopen(wb);
    EXPECT_EQ(back.sheetNames(), (QStringList{u"Котлета"_s, u"Справка"_s, u"Борщ"_s, u"Щи"_s}));
    for (int i : {0, second, third}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(back.setActiveSheet(i));
        const QString name = back.sheetNames().at(i);
        EXPECT_EQ(back.cellText(u"D4"), u"лист %1"_s.arg(i));
        EXPECT_EQ(back.cellFormula(u"B3"), u"A3*2");
        EXPECT_EQ(back.columnWidth(1), 20);
        EXPECT_EQ(back.mergedRanges(), (QList<CellRange>{{6, 1, 6, 2}}));
        EXPECT_EQ(back.printArea(), u"'%1'!$A$1:$D$10"_s.arg(name));
        EXPECT_EQ(back.printTitles(), u"'%1'!$1:$2"_s.arg(name));
        // The one name Place has to lead to D4 whichever of the three sheets is active.
        EXPECT_EQ(back.namedRange(u"Place"_s), (CellRange{4, 4, 4, 4}));
    }

    // Only the first sheet is selected, so the book never opens with its sheets grouped.
    const auto parts = wbtest::readParts(out());
    int selected = 0;
    for (const auto &[name, bytes] : parts) {
        // rfind() with position 0 tests for a prefix. It passes over the other parts, including
        // relationships kept under xl/worksheets/_rels.
        if (name.rfind("xl/worksheets/sheet", 0) != 0)
            continue;
        pugi::xml_document sheet;
        ASSERT_TRUE(wbtest::parsePart(parts, name, sheet));
        EXPECT_EQ(wbtest::sheetFaults(sheet), "") << name;
        // A sheet without the attribute counts as 0, because pugixml gives false for a missing
        // node or attribute.
        selected += sheet.document_element().child("sheetViews").child("sheetView").attribute("tabSelected").as_bool();
    }
    EXPECT_LE(selected, 1);
    // The second copy is the fourth sheet of the book, and its part has to be declared among the
    // content types.
    EXPECT_TRUE(parts.at("[Content_Types].xml").contains("/xl/worksheets/sheet4.xml"));
}

TEST_F(WorkbookLayoutTest, AColumnWidthSplitsTheColumnRangeHoldingItAndKeepsTheRest)
{
    const QString menu = dir.filePath(u"menucalc.xltx"_s);
    ASSERT_TRUE(platform::writeDefaultTemplate(u"menucalc.xltx"_s, menu));
    Workbook wb;
    ASSERT_TRUE(wb.open(menu));
    ASSERT_EQ(wb.columnWidth(6), 3); // C:H share one width
    ASSERT_TRUE(wb.setColumnWidth(6, 10));  // inside the range
    ASSERT_TRUE(wb.setColumnWidth(3, 5));   // at its edge
    ASSERT_TRUE(wb.setColumnWidth(14, 20)); // beyond every range
    ASSERT_TRUE(wb.setColumnWidth(12, 7));  // before that one
    // A width of 0 is refused.
    EXPECT_FALSE(wb.setColumnWidth(1, 0));
    const Workbook back = saveAndReopen(wb);
    // Column 6 was set inside the range 3 to 8 and column 3 at its start, so 4, 5, 7 and 8 have to
    // keep the width 3. Columns 2 and 9 are the neighbours of the range and stay as they were.
    // Column 11 was never given a width and has none, even with 12 and 14 set after it.
    const struct { int col; std::optional<double> width; } cases[] = {
        {2, 34}, {3, 5}, {4, 3}, {5, 3}, {6, 10}, {7, 3}, {8, 3}, {9, 12}, {11, std::nullopt}, {12, 7}, {14, 20},
    };
    for (const auto &c : cases)
        EXPECT_EQ(back.columnWidth(c.col), c.width) << c.col;
}

TEST_F(WorkbookLayoutTest, ASheetWithATableIsNotCopied)
{
    std::string sheet = wbtest::handMadePart("xl/worksheets/sheet1.xml");
    // The sheet names its table by rId1, which the relationships part added below leads to the
    // table part.
    sheet.insert(sheet.find("</worksheet>"), "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts>");
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade(
        {{"xl/worksheets/sheet1.xml", sheet},
         {"xl/worksheets/_rels/sheet1.xml.rels",
          R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="../tables/table1.xml"/></Relationships>)"},
         {"xl/tables/table1.xml", "<table/>"}})));
    EXPECT_EQ(wb.copySheet(0, u"Копия"_s), -1);
    EXPECT_TRUE(wb.lastError().contains(u"table")) << wb.lastError().toStdString();
    // The refused copy adds no sheet to the book.
    EXPECT_EQ(wb.sheetNames().size(), 2);
}

TEST(WorkbookSheetNames, AreMadeFitAndUnique)
{
    const QString long40 = u"Котлеты рубленые из говядины с соусом томатным"_s;
    // Each case holds the wanted text, the names in use and the expected name. Names are compared
    // without case, so БОРЩ takes Борщ. The number has to fit into the 31 characters as well: the
    // long name is cut to 27 so that " (2)" brings it to 31. Characters Excel forbids become
    // underscores, quotes at the ends go, and a blank text gets a default name. History is
    // numbered although nothing is taken, because Excel reserves it.
    const struct
    {
        QString text;
        QStringList taken;
        QString name;
    } cases[] = {
        {u"Борщ"_s, {}, u"Борщ"_s},
        {u"Борщ"_s, {u"БОРЩ"_s}, u"Борщ (2)"_s},
        {u"Борщ"_s, {u"борщ"_s, u"Борщ (2)"_s}, u"Борщ (3)"_s},
        {long40, {}, u"Котлеты рубленые из говядины с"_s}, // cut to 31, no blank left at the end
        {long40, {u"Котлеты рубленые из говядины с"_s}, u"Котлеты рубленые из говядин (2)"_s},
        {u"Салат [«Столичный»]: 1/2*?"_s, {}, u"Салат _«Столичный»__ 1_2__"_s},
        {u"'Чай'"_s, {}, u"Чай"_s},
        {u"  \n "_s, {}, u"Лист"_s},
        {u"History"_s, {}, u"History (2)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString name = Workbook::sheetNameFor(c.text, c.taken);
        EXPECT_EQ(name, c.name);
        // 31 characters is Excel's limit for a sheet name.
        EXPECT_LE(name.size(), 31);
    }
}

TEST_F(WorkbookLayoutTest, WrappedTextGrowsItsRowUntilEveryLineShows)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade()));
    // Column A is 20 characters wide (about 108 points), the font Calibri 11.
    const QString name = u"Масло подсолнечное рафинированное дезодорированное высшего сорта"_s;
    // Wrapping is switched on before the text is written, and the height is read without any
    // separate call to fit the row.
    ASSERT_TRUE(wb.setWrap(20, 1));
    ASSERT_TRUE(wb.setString(20, 1, name));
    // The expected height is worked out with the text-fit functions themselves, for a space 3
    // points narrower than the column, so the test does not depend on a fixed number of lines.
    const double width = platform::xlsx::columnWidthPoints(20) - 3;
    const int lines = platform::xlsx::wrappedLines(name, width, 11, false);
    EXPECT_GE(lines, 3);
    // The height is optional and has to be there before it is dereferenced below.
    ASSERT_TRUE(wb.rowHeight(20));
    EXPECT_DOUBLE_EQ(*wb.rowHeight(20), lines * platform::xlsx::lineHeightPoints(11));

    // A merged area gives its whole width; a short text leaves the row as it is; a row that
    // is taller already is never made lower.
    ASSERT_TRUE(wb.merge(CellRange{21, 1, 21, 4}));
    ASSERT_TRUE(wb.setWrap(21, 1));
    ASSERT_TRUE(wb.setString(21, 1, name));
    ASSERT_TRUE(wb.rowHeight(21));
    // Four columns hold more words on a line than column A alone, so the same text needs fewer
    // lines and a lower row.
    EXPECT_LT(*wb.rowHeight(21), *wb.rowHeight(20));
    ASSERT_TRUE(wb.setWrap(22, 1));
    ASSERT_TRUE(wb.setString(22, 1, u"Соль"_s));
    // No value means that the row has no height of its own.
    EXPECT_FALSE(wb.rowHeight(22));
    ASSERT_TRUE(wb.setRowHeight(23, 100));
    ASSERT_TRUE(wb.setWrap(23, 1));
    ASSERT_TRUE(wb.setString(23, 1, name));
    EXPECT_EQ(wb.rowHeight(23), 100);
    // Text that does not wrap runs on and needs no room.
    ASSERT_TRUE(wb.setString(24, 1, name));
    EXPECT_FALSE(wb.rowHeight(24));

    Workbook back = saveAndReopen(wb);
    EXPECT_TRUE(back.isWrapped(20, 1));
    EXPECT_EQ(back.rowHeight(20), wb.rowHeight(20));
}

TEST(WorkbookTextFit, WordsWrapAtTheirBoundariesAndLongWordsBreak)
{
    using platform::xlsx::textWidthPoints;
    using platform::xlsx::wrappedLines;
    // The measured width of one word serves as the unit for the wrapping cases, so they hold even
    // if the font metrics change a little.
    const double word = textWidthPoints(u"Картофель", 10, false);
    EXPECT_GT(word, 45);
    EXPECT_LT(word, 60);
    EXPECT_GT(textWidthPoints(u"Картофель", 10, true), word);
    EXPECT_EQ(wrappedLines(u"Картофель"_s, word + 1, 10, false), 1);
    // The room is one word and one point, so the second word moves to the next line.
    EXPECT_EQ(wrappedLines(u"Картофель Картофель"_s, word + 1, 10, false), 2);
    // The line break counts although 1000 points would hold both words.
    EXPECT_EQ(wrappedLines(u"Картофель\nКартофель"_s, 1000, 10, false), 2);
    // The word is 2.5 times as wide as the room and breaks into three pieces.
    EXPECT_EQ(wrappedLines(u"Картофель"_s, word / 2.5, 10, false), 3);
    // An empty text still takes one line.
    EXPECT_EQ(wrappedLines(QString(), 10, 10, false), 1);
}

TEST_F(WorkbookLayoutTest, NumberFormatsAlignmentAndEdgesReadBack)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade()));
    ASSERT_TRUE(wb.setNumber(1, 5, 1.25));
    ASSERT_TRUE(wb.setNumberFormat(1, 5, u"0.000"_s)); // the template's own 164
    ASSERT_TRUE(wb.setNumberFormat(2, 5, u"0.00"_s));  // built in
    ASSERT_TRUE(wb.setNumberFormat(3, 5, u"0.0000"_s)); // new
    ASSERT_TRUE(wb.setNumberFormat(4, 5, u"0.0000"_s));
    // A blank format code is refused.
    EXPECT_FALSE(wb.setNumberFormat(5, 5, u" "_s));
    // Alignment, edge and bold go onto E1 one after another, and each has to keep what the calls
    // before it set, the number format included.
    ASSERT_TRUE(wb.setHorizontalAlignment(1, 5, HAlign::Center));
    ASSERT_TRUE(wb.setEdge(1, 5, Edge::Bottom, BorderLine::Thin));
    ASSERT_TRUE(wb.setBold(1, 5));

    Workbook back = saveAndReopen(wb);
    EXPECT_EQ(back.numberFormat(1, 5), u"0.000");
    EXPECT_EQ(back.numberFormat(2, 5), u"0.00");
    EXPECT_EQ(back.numberFormat(3, 5), u"0.0000");
    EXPECT_EQ(back.numberFormat(4, 5), u"0.0000");
    EXPECT_EQ(back.border(1, 5, Edge::Bottom), BorderLine::Thin);
    EXPECT_EQ(back.border(1, 5, Edge::Top), BorderLine::None);
    EXPECT_TRUE(back.isBold(1, 5));
    EXPECT_EQ(back.cellNumber(1, 5), 1.25);

    const auto parts = wbtest::readParts(out());
    pugi::xml_document styles;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/styles.xml", styles));
    pugi::xml_node fmts = styles.document_element().child("numFmts");
    // Two entries: the template's 164 and the new 165. The built-in 0.00 needs no entry, and the
    // two cells with 0.0000 share one.
    EXPECT_EQ(fmts.attribute("count").as_int(), 2);
    EXPECT_STREQ(fmts.last_child().attribute("formatCode").value(), "0.0000");
    EXPECT_EQ(fmts.last_child().attribute("numFmtId").as_int(), 165);
    // Looks for a single cell format with the number format, the centring and a border together,
    // since three formats with one property each would not describe E1.
    bool centered = false;
    for (pugi::xml_node xf : styles.document_element().child("cellXfs").children("xf"))
        centered = centered || (xf.attribute("numFmtId").as_int() == 164
                                && std::strcmp(xf.child("alignment").attribute("horizontal").value(), "center") == 0
                                && xf.attribute("borderId").as_int() > 0);
    EXPECT_TRUE(centered);
}

TEST_F(WorkbookLayoutTest, RowFormatsAndMergedAreasAreCopiedAndSplit)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade()));
    // Row 4 is the model: D4 carries a format; row 6 holds a merged area A6:B6.
    ASSERT_TRUE(wb.setRowHeight(6, 30));
    // B9:C9 lies in the way of the area that the next line brings along from row 6. After saving,
    // only A9:B9 is left in row 9.
    ASSERT_TRUE(wb.merge(CellRange{9, 2, 9, 3}));
    // The arguments are the source row, the target row and the first and last column. The height
    // of row 6 and its merged area come along.
    ASSERT_TRUE(wb.copyRowFormat(6, 9, 1, 4));
    ASSERT_TRUE(wb.copyRowFormat(4, 10, 1, 4));
    EXPECT_FALSE(wb.merge(CellRange{9, 2, 10, 2})); // overlaps A9:B9
    EXPECT_TRUE(wb.merge(CellRange{9, 1, 9, 2}));   // the same area again is no change
    ASSERT_TRUE(wb.merge(CellRange{12, 1, 13, 4}));
    // One cell is enough to split the whole area A12:D13; the result is the number of areas split.
    EXPECT_EQ(wb.unmerge(CellRange{13, 2, 13, 2}), 1);
    EXPECT_EQ(wb.unmerge(CellRange{14, 1, 14, 4}), 0);

    Workbook back = saveAndReopen(wb);
    EXPECT_EQ(back.mergedRanges(), (QList<CellRange>{{6, 1, 6, 2}, {9, 1, 9, 2}}));
    EXPECT_EQ(back.rowHeight(9), 30);
    EXPECT_EQ(back.numberFormat(10, 4), u"0.000");
    // Only the format of D4 is copied: D10 has its number format and no content.
    EXPECT_EQ(back.cellKind(10, 4), platform::CellKind::Empty);
}

TEST_F(WorkbookLayoutTest, NamesOfWholeColumnsAndRows)
{
    Workbook wb;
    ASSERT_TRUE(wb.open(handMade({{"xl/workbook.xml",
                                   withNames("<definedName name=\"Code\">'Карточка'!$H:$H</definedName>"
                                             "<definedName name=\"Head\">'Карточка'!$6:$7</definedName>"
                                             "<definedName name=\"Bad\">'Карточка'!$7:$6</definedName>")}})));
    // A whole column runs from row 1 to the last row of a sheet, and H is column 8.
    EXPECT_EQ(wb.namedRange(u"Code"_s), (CellRange{1, 8, platform::kMaxRow, 8}));
    EXPECT_EQ(wb.namedRange(u"Head"_s), (CellRange{6, 1, 7, platform::kMaxColumn}));
    // Rows given in reverse order make no range; they are not swapped.
    EXPECT_FALSE(wb.namedRange(u"Bad"_s));
}

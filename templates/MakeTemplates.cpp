// sebestoy-maketemplates OUTDIR: writes the default workbook templates calc.xltx (the costing
// card) and menucalc.xltx (the menu) into OUTDIR, and DefaultTemplatesData.cpp, which embeds
// them in the program. The output is the same byte for byte on every run.
//
// The program writes into fixed cells of these sheets and into the places their defined names
// mark; everything here stays clear of them:
//   calc.xltx: F4 (dish), C5 (day), E5 (month), H5 (year) and, from row 8 down, the lines,
//              totals, output and signatures; rows from 8 hold no content at all, because the
//              number of lines moves the rows below them (row 8 carries the lines' formats).
//   menucalc.xltx: from row 10 down (the first row of the layout settings) nothing at all.

#include "platform/WorkbookAddress.h"
#include "platform/WorkbookXml.h"
#include "platform/WorkbookZip.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::CellRange;
using platform::xlsx::formatInt;
using platform::xlsx::formatNumber;

// Escapes text for XML content and double-quoted attributes; an apostrophe needs no escape in
// either. Working character by character means an inserted ampersand is never escaped again: "a<b"
// becomes "a&lt;b". Bytes of multi-byte UTF-8 characters never equal these ASCII characters, so
// they pass through whole.
std::string esc(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

const char kXmlDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// --- styles --------------------------------------------------------------------------------

struct Font
{
    // In points. These defaults describe the same font as Font{10, false, false}, which therefore
    // gets font id 0.
    double size = 10;
    bool bold = false;
    bool italic = false;
};

// Border style names for each side, null meaning no line. The initialisers are positional, in the
// order left, top, bottom, right, so {nullptr, nullptr, "thin", nullptr} is a line below only.
struct Edges
{
    const char *left = nullptr;
    const char *top = nullptr;
    const char *bottom = nullptr;
    const char *right = nullptr;
};

// Also filled by position. A null or zero member writes no attribute, which leaves that setting to
// the reader's default.
struct Align
{
    const char *horizontal = nullptr;
    const char *vertical = nullptr;
    bool wrap = false;
    int indent = 0;
};

// Collects the distinct fonts, borders, number formats and cell formats of one workbook as ready
// XML fragments. The position of a fragment in its list is the id the sheet refers to, so entries
// are only ever appended, never reordered. xml() has to run after the last xf() call, or the sheet
// would point past the end of the table.
class Styles
{
public:
    // Registers the plain font, the empty border and the plain cell format first, so that id 0
    // means "default" in each list. The tests for a non-zero id in xf() and in the sheet writer
    // depend on this.
    Styles()
    {
        font(Font{});
        border(Edges{});
        m_xfs.push_back("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    }

    // Returns the index of a cell format, adding it when new. Asking twice for the same look gives
    // the same index, so callers may build a format where they need it without growing the table.
    int xf(Font f, Edges e = {}, const std::string &numFmt = {}, Align a = {})
    {
        const int fontId = font(f);
        const int borderId = border(e);
        // Format 0 is the general format. In the costing card "0.000" is asked for first and gets
        // 164, then "0.00" gets 165.
        const int fmtId = numFmt.empty() ? 0 : format(numFmt);
        std::string x = "<xf numFmtId=\"" + formatInt(fmtId) + "\" fontId=\"" + formatInt(fontId)
                        + "\" fillId=\"0\" borderId=\"" + formatInt(borderId) + "\" xfId=\"0\"";
        // The apply flags tell readers to take these parts from the cell format itself; they are
        // left out for the default ids.
        if (fmtId)
            x += " applyNumberFormat=\"1\"";
        if (fontId)
            x += " applyFont=\"1\"";
        if (borderId)
            x += " applyBorder=\"1\"";
        // Gathered separately, because only a non-empty alignment turns the self-closing element
        // into one with a child.
        std::string align;
        if (a.horizontal)
            align += std::string(" horizontal=\"") + a.horizontal + "\"";
        if (a.vertical)
            align += std::string(" vertical=\"") + a.vertical + "\"";
        if (a.wrap)
            align += " wrapText=\"1\"";
        if (a.indent)
            align += " indent=\"" + formatInt(a.indent) + "\"";
        if (align.empty())
            x += "/>";
        else
            x += " applyAlignment=\"1\"><alignment" + align + "/></xf>";
        // The finished text serves as the key: two formats are the same exactly when their XML is.
        return find(m_xfs, x);
    }

    // Writes the style sheet in the element order the spreadsheet schema prescribes: number
    // formats, fonts, fills, borders, base formats, cell formats, named styles. Moving a block can
    // make a strict reader reject the workbook.
    std::string xml() const
    {
        std::string out = kXmlDecl;
        out += std::string("<styleSheet xmlns=\"") + kMainNs + "\">";
        // The menu uses no custom number format, so its style sheet leaves this element out
        // entirely.
        if (!m_formats.empty()) {
            out += "<numFmts count=\"" + formatInt(static_cast<long long>(m_formats.size())) + "\">";
            // Custom format ids start at 164, as lower ones are reserved for built-in formats. The
            // codes may contain quotation marks, hence the escaping inside the attribute.
            for (size_t i = 0; i < m_formats.size(); ++i)
                out += "<numFmt numFmtId=\"" + formatInt(164 + static_cast<long long>(i)) + "\" formatCode=\""
                       + esc(m_formats[i]) + "\"/>";
            out += "</numFmts>";
        }
        out += list("fonts", m_fonts);
        // Spreadsheet readers expect these two fills in the first two places. The cell formats all
        // use fill 0, so no cell is coloured.
        out += "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
        out += list("borders", m_borders);
        // The single base format that xfId="0" in every cell format and in the named style refers
        // to.
        out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
               "</cellStyleXfs>";
        out += list("cellXfs", m_xfs);
        out += "<cellStyles count=\"1\"><cellStyle name=\"Обычный\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
               "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
        return out;
    }

private:
    // Wraps the fragments in their container. The count comes from the same list, so it always
    // agrees with the elements written.
    static std::string list(const char *name, const std::vector<std::string> &items)
    {
        std::string out = std::string("<") + name + " count=\"" + formatInt(static_cast<long long>(items.size())) + "\">";
        for (const std::string &i : items)
            out += i;
        return out + "</" + name + ">";
    }

    // Returns the position of x, appending it when absent. The scan is linear, which is enough for
    // the handful of styles and keeps the order of first use, so repeated runs number them alike.
    static int find(std::vector<std::string> &items, const std::string &x)
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == x)
                return int(i);
        items.push_back(x);
        return int(items.size()) - 1;
    }

    int font(Font f)
    {
        std::string x = "<font>";
        if (f.bold)
            x += "<b/>";
        if (f.italic)
            x += "<i/>";
        // The bold and italic marks come before the size and name, the order used in font
        // elements. Typeface and character set are the same for every font; only size and weight
        // or slant vary.
        x += "<sz val=\"" + formatNumber(f.size) + "\"/><name val=\"Arial\"/><family val=\"2\"/>"
             "<charset val=\"204\"/></font>";
        return find(m_fonts, x);
    }

    int border(Edges e)
    {
        // Gives an empty element for a side without a line, so each border lists all of its sides.
        auto edge = [](const char *name, const char *style) {
            if (!style)
                return std::string("<") + name + "/>";
            return std::string("<") + name + " style=\"" + style + "\"><color indexed=\"64\"/></" + name + ">";
        };
        // The file format wants left, right, top, bottom, which differs from the order of the
        // members in Edges; they are therefore picked by name.
        std::string x = "<border>" + edge("left", e.left) + edge("right", e.right) + edge("top", e.top)
                        + edge("bottom", e.bottom) + "<diagonal/></border>";
        return find(m_borders, x);
    }

    // Like find(), but returns the number format id, not the position. The offset of 164 must stay
    // equal to the one xml() writes, or cells would refer to formats that do not exist.
    int format(const std::string &code)
    {
        for (size_t i = 0; i < m_formats.size(); ++i)
            if (m_formats[i] == code)
                return 164 + int(i);
        m_formats.push_back(code);
        return 164 + int(m_formats.size()) - 1;
    }

    // Each holds unique entries in order of first use.
    std::vector<std::string> m_fonts, m_borders, m_xfs, m_formats;
};

// --- sheet ---------------------------------------------------------------------------------

struct Column
{
    // First and last column of the run, 1-based and both included; 3 to 8 covers C to H.
    int min, max;
    double width;
    // Cell format for cells of the column that the sheet does not list; 0 writes no style
    // attribute.
    int style;
};

// Gathers the cells, merges, row heights and columns of one sheet and writes them as worksheet
// XML. Rows and columns are 1-based. Cells may be set in any order, because the sorted maps yield
// them by ascending row and column, as the format requires. Texts are kept in the shared string
// table, with only their index in the cell.
class SheetBuilder
{
public:
    // Both tables are held by reference and filled while the sheet is built, so they must outlive
    // the builder.
    SheetBuilder(Styles &styles, std::vector<std::string> &strings) : m_styles(styles), m_strings(strings) {}

    // Puts a text with its format into one cell. A text already in the table is reused, so equal
    // texts share one index.
    void text(const char *ref, const std::string &s, int xf)
    {
        int idx = -1;
        for (size_t i = 0; i < m_strings.size(); ++i)
            if (m_strings[i] == s)
                idx = int(i);
        if (idx < 0) {
            m_strings.push_back(s);
            idx = int(m_strings.size()) - 1;
        }
        int r, c;
        // The reference must be a well-formed cell address: "H5" gives row 5, column 8.
        platform::parseCellAddress(std::string_view(ref), &r, &c);
        // Replaces the whole cell, format included. A later style() call changes the format alone
        // and keeps the text.
        m_cells[r][c] = Cell{xf, idx};
    }

    // Creates the cell when it is absent; it then has a format but no text, and is written as a
    // styled blank.
    void style(int row, int col, int xf) { m_cells[row][col].xf = xf; }

    void style(const char *range, int xf)
    {
        CellRange rg;
        platform::parseRangeAddress(std::string_view(range), &rg);
        // Both ends are included, so "C1:G1" formats five cells.
        for (int r = rg.row1; r <= rg.row2; ++r)
            for (int c = rg.col1; c <= rg.col2; ++c)
                style(r, c, xf);
    }

    // Only records the area. Formats are not spread over it, so callers style the remaining cells
    // themselves where a border must run along the whole area.
    void merge(const char *range)
    {
        CellRange rg;
        platform::parseRangeAddress(std::string_view(range), &rg);
        m_merges.push_back(rg);
    }

    // A block of headings: each item a merged area with its text, medium outer frame, thin lines
    // inside. Every cell of an area carries the area's edges, so every reader draws them.
    void headings(const char *block, const std::vector<std::pair<const char *, std::string>> &items, Font f)
    {
        // The outer block, against which each item's edges are compared below.
        CellRange b;
        platform::parseRangeAddress(std::string_view(block), &b);
        for (auto &[range, caption] : items) {
            CellRange a;
            platform::parseRangeAddress(std::string_view(range), &a);
            // A heading of one cell, such as H7, must not be listed as a merge.
            if (a.row1 != a.row2 || a.col1 != a.col2)
                m_merges.push_back(a);
            Edges e;
            // A side on the rim of the block gets the heavy line. For "B6:H6" inside "A6:L7" only
            // the top lies on the rim (row 6 = row 6), so it is medium and the other three sides
            // are thin.
            e.left = a.col1 == b.col1 ? "medium" : "thin";
            e.right = a.col2 == b.col2 ? "medium" : "thin";
            e.top = a.row1 == b.row1 ? "medium" : "thin";
            e.bottom = a.row2 == b.row2 ? "medium" : "thin";
            const int xf = m_styles.xf(f, e, {}, Align{"center", "center", true});
            for (int r = a.row1; r <= a.row2; ++r)
                for (int c = a.col1; c <= a.col2; ++c)
                    style(r, c, xf);
            // Comes after the loop over the area and fills its top-left cell, the one whose
            // content a merged area shows.
            text(platform::cellRef(a.row1, a.col1).c_str(), caption, xf);
        }
    }

    // In points. A row given only a height is still written, without cells.
    void height(int row, double points) { m_heights[row] = points; }
    void activeCell(const char *ref) { m_activeCell = ref; }
    // Columns are written in the order of these calls, so they have to be added from left to right
    // and without overlap.
    void column(int min, int max, double width, int style = 0) { m_cols.push_back(Column{min, max, width, style}); }

    // Writes the worksheet in schema order. pageSetup is ready XML, inserted unescaped after the
    // merges, where the print elements belong. The call changes nothing in the builder, but it
    // captures the cells as they are now, so it must follow the last change to them.
    std::string xml(const std::string &pageSetup, double defaultRowHeight, bool fitToPage) const
    {
        std::string out = kXmlDecl;
        out += std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
        // Without this flag readers ignore the fitToWidth and fitToHeight values given in the page
        // setup.
        if (fitToPage)
            out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
        // Starting at 1 gives a valid range even for a sheet without cells. Styled blanks count
        // too: the costing card reaches row 8 and column 12, which gives A1:L8.
        int maxRow = 1, maxCol = 1;
        for (auto &[r, row] : m_cells)
            for (auto &[c, cell] : row) {
                maxRow = std::max(maxRow, r);
                maxCol = std::max(maxCol, c);
            }
        out += "<dimension ref=\"A1:" + platform::cellRef(maxRow, maxCol) + "\"/>";
        out += "<sheetViews><sheetView tabSelected=\"1\" zoomScaleNormal=\"100\" workbookViewId=\"0\">"
               "<selection activeCell=\"" + m_activeCell + "\" sqref=\"" + m_activeCell
               + "\"/></sheetView></sheetViews>";
        out += "<sheetFormatPr defaultRowHeight=\"" + formatNumber(defaultRowHeight) + "\"/>";
        out += "<cols>";
        for (const Column &c : m_cols) {
            out += "<col min=\"" + formatInt(c.min) + "\" max=\"" + formatInt(c.max) + "\" width=\""
                   + formatNumber(c.width) + "\"";
            // Style 0 is the default and needs no attribute.
            if (c.style)
                out += " style=\"" + formatInt(c.style) + "\"";
            out += " customWidth=\"1\"/>";
        }
        out += "</cols><sheetData>";
        // The union of rows with cells and rows with a height, in ascending order; the mapped
        // value is not used. Rows in neither map, such as row 2 of the menu, are simply not
        // written.
        std::map<int, int> rows;
        for (auto &[r, row] : m_cells)
            rows[r] = 1;
        for (auto &[r, h] : m_heights)
            rows[r] = 1;
        for (auto &[r, unused] : rows) {
            out += "<row r=\"" + formatInt(r) + "\"";
            // customHeight stops readers from replacing the given height with an automatic one.
            if (auto h = m_heights.find(r); h != m_heights.end())
                out += " ht=\"" + formatNumber(h->second) + "\" customHeight=\"1\"";
            auto cells = m_cells.find(r);
            if (cells == m_cells.end()) {
                out += "/>";
                continue;
            }
            out += ">";
            for (auto &[c, cell] : cells->second) {
                out += "<c r=\"" + platform::cellRef(r, c) + "\"";
                if (cell.xf)
                    out += " s=\"" + formatInt(cell.xf) + "\"";
                // Type "s" says that the value is an index into the shared strings, not a number
                // to display.
                if (cell.sst >= 0)
                    out += " t=\"s\"><v>" + formatInt(cell.sst) + "</v></c>";
                else
                    out += "/>";
            }
            out += "</row>";
        }
        out += "</sheetData>";
        // The element must hold at least one merge, so it is left out when there is none.
        if (!m_merges.empty()) {
            out += "<mergeCells count=\"" + formatInt(static_cast<long long>(m_merges.size())) + "\">";
            for (const CellRange &m : m_merges)
                out += "<mergeCell ref=\"" + platform::rangeAddress(m).toStdString() + "\"/>";
            out += "</mergeCells>";
        }
        out += pageSetup;
        out += "</worksheet>";
        return out;
    }

    // Counts the cells that hold a text, repeated texts included. The shared string table reports
    // this number beside the number of distinct texts.
    int stringCells() const
    {
        int n = 0;
        for (auto &[r, row] : m_cells)
            for (auto &[c, cell] : row)
                n += cell.sst >= 0;
        return n;
    }

private:
    struct Cell
    {
        int xf = 0;
        // Index into the shared strings; -1 means no text, as 0 is a valid index.
        int sst = -1;
    };
    Styles &m_styles;
    std::vector<std::string> &m_strings;
    // Row first, then column, which matches the nesting of the XML.
    std::map<int, std::map<int, Cell>> m_cells;
    std::map<int, double> m_heights;
    std::vector<CellRange> m_merges;
    std::vector<Column> m_cols;
    std::string m_activeCell = "A1";
};

// --- package -------------------------------------------------------------------------------

struct TemplateParts
{
    // Title, sheet name and strings are plain text that writePackage escapes; the sheet, style and
    // name parts are finished XML and go in as they are.
    std::string title;
    std::string sheetName;
    std::string sheetXml;
    std::string stylesXml;
    std::vector<std::string> strings;
    int stringCells = 0;
    std::string definedNames; // <definedName> elements
};

// Copies the bytes with their explicit length, so the result stays valid after a temporary string
// is gone.
QByteArray bytes(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Puts together the parts of the workbook package and zips them. Content types, relationships and
// part names refer to each other by path and id, so adding or renaming a part means changing all
// of those places.
bool writePackage(const TemplateParts &t, QByteArray *out, QString *error)
{
    using platform::workbookzip::Entry;
    std::vector<Entry> e;
    // Names the content type of each part; the relationship files are covered by the default for
    // their extension. The workbook part carries the template type, which sets an .xltx apart from
    // an ordinary workbook.
    e.push_back({"[Content_Types].xml",
                 bytes(std::string(kXmlDecl)
                       + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
                         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                         "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                         "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                         "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                         "</Types>")});
    // The entry point for readers: it leads from the package to the workbook part and to the two
    // property parts.
    e.push_back({"_rels/.rels",
                 bytes(std::string(kXmlDecl)
                       + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
                         "</Relationships>")});
    // The creation time is a constant, because the current time would make each run produce
    // different bytes.
    e.push_back({"docProps/core.xml",
                 bytes(std::string(kXmlDecl)
                       + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                         "<dc:title>" + esc(t.title) + "</dc:title><dc:creator>Себестой</dc:creator>"
                         "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2000-01-01T00:00:00Z</dcterms:created>"
                         "</cp:coreProperties>")});
    e.push_back({"docProps/app.xml",
                 bytes(std::string(kXmlDecl)
                       + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                         "<Application>Себестой</Application></Properties>")});
    // The sheet's rId1 is resolved through the workbook's relationship part below. Defined names
    // have to stand between the sheets and the calculation settings, and the element is dropped
    // when there are no names.
    e.push_back({"xl/workbook.xml",
                 bytes(std::string(kXmlDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">"
                       + "<workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews>"
                         "<sheets><sheet name=\"" + esc(t.sheetName) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                       + (t.definedNames.empty() ? std::string() : "<definedNames>" + t.definedNames + "</definedNames>")
                       + "<calcPr calcId=\"191029\"/></workbook>")});
    // These ids are local to the workbook part, so rId1 here is unrelated to rId1 in the package
    // relationships above.
    e.push_back({"xl/_rels/workbook.xml.rels",
                 bytes(std::string(kXmlDecl)
                       + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                         "</Relationships>")});
    e.push_back({"xl/worksheets/sheet1.xml", bytes(t.sheetXml)});
    e.push_back({"xl/styles.xml", bytes(t.stylesXml)});
    // count is the number of cells showing a text, uniqueCount the number of entries that follow.
    std::string sst = std::string(kXmlDecl) + "<sst xmlns=\"" + kMainNs + "\" count=\"" + formatInt(t.stringCells)
                      + "\" uniqueCount=\"" + formatInt(static_cast<long long>(t.strings.size())) + "\">";
    // The order must stay that of the vector, since cells refer to a string by its position.
    for (const std::string &s : t.strings)
        sst += "<si><t>" + esc(s) + "</t></si>";
    sst += "</sst>";
    e.push_back({"xl/sharedStrings.xml", bytes(sst)});
    return platform::workbookzip::writeZip(e, out, error, true);
}

// --- the costing card ----------------------------------------------------------------------

// The unified form ОП-1 (ОКУД 0330501). Rows 1 to 7 are the head of the form; the program
// writes F4 (dish), C5 (day), E5 (month), H5 (year) and, from row 8, the lines and everything
// below them. The defined names mark the other places it fills:
//   CardOrganization, CardOKPO, CardPoint    organisation, its ОКПО code, the point of sale
//   CardNumber, CardApproval                 document number; «УТВЕРЖДАЮ» with head and name
//   CardNormHeader, CardPriceHeader          the headings that name the unit of norm and price
//   CardLine                                 the formats every line row takes (row 8)
//   CardCode                                 the column of the product code
//   CardSignLine, CardSignName               the columns of a signature line and of its name
TemplateParts costingCard()
{
    // Styles and strings are declared before the builder, which keeps references to both.
    Styles st;
    std::vector<std::string> strings;
    SheetBuilder sh(st, strings);
    const Font normal{10, false, false};
    const Font small{8, false, false};
    const Font tiny{7, false, false};
    const Font bold{10, true, false};
    const Edges underline{nullptr, nullptr, "thin", nullptr};

    // A № | B..G product name (merged per line) | H code | I norm | J..K price | L sum. The
    // widths add up to the width of an A4 page in portrait at 100 %.
    sh.column(1, 1, 4.5);
    // Columns B to G add up to 42 for the merged product name. They are split because the rows
    // above use the pieces separately, for instance C for the day and E to G for the month.
    sh.column(2, 2, 14);
    sh.column(3, 3, 5);
    sh.column(4, 4, 2);
    sh.column(5, 5, 11);
    sh.column(6, 6, 3);
    sh.column(7, 7, 7);
    // This format serves the cells below row 8, which the sheet does not list; row 8 has formats
    // of its own that take precedence.
    sh.column(8, 8, 8.5, st.xf(normal, {}, {}, Align{"center"}));
    // The output under the norms is right-aligned with them.
    sh.column(9, 9, 10, st.xf(normal, {}, "0.000", Align{"right"}));
    sh.column(10, 10, 10, st.xf(normal, {}, "0.00", Align{"right"}));
    // A narrow extra column, merged with J for the price in the table head and in row 8.
    sh.column(11, 11, 1.5);
    sh.column(12, 12, 11, st.xf(normal, {}, "0.00", Align{"right"}));

    // Organisation and point of sale, the form's note and its codes.
    const int label = st.xf(small, {}, {}, Align{"left", "bottom", true});
    const int value = st.xf(bold, underline, {}, Align{"left", "bottom", true});
    sh.merge("A1:B1");
    sh.text("A1", "Организация", label);
    sh.merge("C1:G1");
    // The format covers the whole merged area, so the underline runs from C to G instead of
    // stopping at C.
    sh.style("C1:G1", value);
    sh.merge("A2:B2");
    sh.text("A2", "Структурное подразделение", label);
    sh.merge("C2:G2");
    sh.style("C2:G2", value);
    sh.merge("H1:K1");
    sh.text("H1",
            "Унифицированная форма № ОП-1\nУтверждена постановлением Госкомстата\nРоссии от 25.12.98 № 132\n"
            "Форма по ОКУД",
            st.xf(tiny, {}, {}, Align{"right", "bottom", true, 1}));
    sh.merge("H2:K2");
    sh.text("H2", "по ОКПО", st.xf(tiny, {}, {}, Align{"right", "bottom", false, 1}));
    // L1 and L2 together form one framed box: medium lines outside and a thin one where they meet.
    // The code is stored as text, which preserves its leading zero.
    sh.text("L1", "0330501", st.xf(normal, Edges{"medium", "medium", "thin", "medium"}, {}, Align{"center", "bottom"}));
    sh.style(2, 12, st.xf(normal, Edges{"medium", "thin", "medium", "medium"}, {}, Align{"center", "bottom", true}));
    // Spreadsheet programs do not fit a row to wrapped text in merged cells, so the height for the
    // four small lines in H1 is set by hand.
    sh.height(1, 38);
    sh.height(2, 22);

    // The title with the number, and the approval.
    sh.merge("A3:F3");
    sh.text("A3", "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА №", st.xf(Font{12, true, false}, {}, {}, Align{"right", "center"}));
    // Left-aligned with a small indent directly after the right-aligned title, so a number put in
    // G3 reads on from the "№".
    sh.style(3, 7, st.xf(Font{12, true, false}, {}, {}, Align{"left", "center", false, 1}));
    sh.merge("H3:L3");
    // The line breaks show because the format wraps. The underscores are part of the text and
    // leave blanks to fill in by hand.
    sh.text("H3", "УТВЕРЖДАЮ\nРуководитель\n_________________  _________________\n«____» _______________ 20___ г.",
            st.xf(Font{9, false, false}, {}, {}, Align{"left", "center", true, 2}));
    sh.height(3, 64);

    // Dish and date of drawing up; the recipe number is written by hand.
    sh.merge("A4:E4");
    sh.text("A4", "Наименование блюда:", st.xf(normal, {}, {}, Align{"right", "bottom"}));
    sh.merge("F4:L4");
    sh.style("F4:L4", st.xf(Font{11, true, false}, underline, {}, Align{"left", "bottom", true}));
    sh.height(4, 20);
    // The template opens with the cursor on the dish name.
    sh.activeCell("F4");
    sh.merge("A5:B5");
    sh.text("A5", "Дата составления:", st.xf(normal, {}, {}, Align{"right", "bottom"}));
    // A text format that adds the quotation marks only on display: a cell holding the text 05
    // shows «05». The mark @ stands for text, so a number would not be framed this way.
    sh.style(5, 3, st.xf(normal, {}, "\"«\"@\"»\"", Align{"center", "bottom"}));
    sh.merge("E5:G5");
    sh.style("E5:G5", st.xf(normal, underline, {}, Align{"center", "bottom"}));
    sh.style(5, 8, st.xf(normal, {}, {}, Align{"left", "bottom"}));
    // The table's frame runs right under row 5, so the blank is drawn, not underlined.
    sh.merge("I5:L5");
    sh.text("I5", "№ по сборнику рецептур ________", st.xf(small, {}, {}, Align{"right", "bottom"}));
    sh.height(5, 20);

    // The table head, repeated on every page.
    sh.headings("A6:L7",
                {{"A6:A7", "№\nп/п"},
                 {"B6:H6", "Продукты"},
                 {"B7:G7", "наименование"},
                 {"H7", "код"},
                 {"I6:L6", "Расчёт на 100 блюд"},
                 {"I7", "норма, г"},
                 {"J7:K7", "цена за 1 г, руб."},
                 {"L7", "сумма, руб."}},
                Font{9, true, false});
    // A 15-point row for the group headings and a taller one for the captions under them; areas
    // such as A6:A7 span both.
    sh.height(6, 15);
    sh.height(7, 24);

    // Row 8: the formats of a line. Thin lines between the columns; the program draws the
    // frame and the lines between the rows.
    const Edges sides{"thin", nullptr, nullptr, "thin"};
    sh.style(8, 1, st.xf(normal, sides, {}, Align{"center", "center"}));
    sh.merge("B8:G8");
    // The merged name area gets its frame in pieces: the left line on B8, none on C8 to F8, the
    // right line on G8. A line on an inner cell could show up in readers that draw each cell's own
    // edges.
    sh.style(8, 2, st.xf(normal, Edges{"thin", nullptr, nullptr, nullptr}, {}, Align{"left", "center", true}));
    sh.style("C8:F8", st.xf(normal, {}, {}, Align{"left", "center", true}));
    sh.style(8, 7, st.xf(normal, Edges{nullptr, nullptr, nullptr, "thin"}, {}, Align{"left", "center", true}));
    sh.style(8, 8, st.xf(normal, sides, {}, Align{"center", "center"}));
    // Three decimals for the norm, against two for the price and the sum; the columns use the same
    // number formats.
    sh.style(8, 9, st.xf(normal, sides, "0.000", Align{"right", "center"}));
    sh.merge("J8:K8");
    // The price is split the same way, with the left line on J8 and the right one on K8.
    sh.style(8, 10, st.xf(normal, Edges{"thin", nullptr, nullptr, nullptr}, "0.00", Align{"right", "center"}));
    sh.style(8, 11, st.xf(normal, Edges{nullptr, nullptr, nullptr, "thin"}, {}, Align{"right", "center"}));
    sh.style(8, 12, st.xf(normal, sides, "0.00", Align{"right", "center"}));

    TemplateParts t;
    t.title = "Калькуляционная карточка (форма № ОП-1)";
    t.sheetName = "Калькуляция";
    // One page wide, while a fitToHeight of 0 leaves the number of pages down the sheet open, so a
    // long card continues on further pages.
    t.sheetXml = sh.xml("<printOptions horizontalCentered=\"1\"/>"
                        "<pageMargins left=\"0.6\" right=\"0.4\" top=\"0.5\" bottom=\"0.5\" header=\"0.3\" footer=\"0.3\"/>"
                        "<pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" fitToHeight=\"0\"/>",
                        12.75, true);
    // Taken after the last xf() call above, so each format id used in the sheet exists in this
    // table.
    t.stylesXml = st.xml();
    // Copied once all texts are in place; a text added later would be missing from the shared
    // strings.
    t.strings = strings;
    t.stringCells = sh.stringCells();
    // Names and the places they mark. The references are absolute, and "$H:$H" or "$E:$G" stands
    // for whole columns, so such a name does not depend on a row. Moving a cell in the layout
    // above means changing its entry here.
    const char *names[][2] = {
        {"CardApproval", "$H$3"},     {"CardCode", "$H:$H"},          {"CardLine", "$A$8:$L$8"},
        {"CardNormHeader", "$I$7"},   {"CardNumber", "$G$3"},         {"CardOKPO", "$L$2"},
        {"CardOrganization", "$C$1"}, {"CardPoint", "$C$2"},          {"CardPriceHeader", "$J$7"},
        {"CardSignLine", "$E:$G"},    {"CardSignName", "$I:$L"},
    };
    // CardCode, for example, becomes 'Калькуляция'!$H:$H. The quoted sheet name must equal
    // t.sheetName, or the names point nowhere.
    for (const auto &[name, ref] : names)
        t.definedNames += std::string("<definedName name=\"") + name + "\">'Калькуляция'!" + ref + "</definedName>";
    // Built-in names, tied to the first sheet by the zero-based localSheetId. They limit printing
    // to A1:L45 and repeat rows 6 and 7 at the top of each page.
    t.definedNames += "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'Калькуляция'!$A$1:$L$45</definedName>"
                      "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Калькуляция'!$6:$7</definedName>";
    return t;
}

// --- the menu ------------------------------------------------------------------------------

TemplateParts menu()
{
    // Each template has its own tables, so format and string ids start again from zero.
    Styles st;
    std::vector<std::string> strings;
    SheetBuilder sh(st, strings);
    const Font normal{10, false, false};
    const Font bold{10, true, false};

    // The default layout: number in A, dish in B (runs on over C..H), output in I, price in J.
    sh.column(1, 1, 7, st.xf(normal, {}, {}, Align{"center"}));
    sh.column(2, 2, 34);
    // Six columns of width 3; with B they give the dish name 34 + 18 = 52.
    sh.column(3, 8, 3);
    sh.column(9, 9, 12, st.xf(normal, {}, {}, Align{"center"}));
    sh.column(10, 10, 12, st.xf(normal, {}, {}, Align{"right"}));

    sh.merge("A1:B1");
    sh.text("A1", "Организация:", st.xf(normal, {}, {}, Align{"right", "bottom"}));
    sh.merge("C1:J1");
    // Styled across the whole area, so the line to write on reaches from C to J.
    sh.style("C1:J1", st.xf(bold, Edges{nullptr, nullptr, "thin", nullptr}, {}, Align{"left", "bottom"}));
    sh.height(1, 18);
    sh.merge("A3:J3");
    sh.text("A3", "МЕНЮ", st.xf(Font{14, true, false}, {}, {}, Align{"center", "center"}));
    sh.height(3, 24);
    sh.merge("A4:J4");
    // Left without text: this is the centred place that MenuVariant marks.
    sh.style("A4:J4", st.xf(Font{11, true, false}, {}, {}, Align{"center", "center"}));
    sh.height(4, 18);

    // Kept in variables because the date and the point of sale share the same pair of formats.
    const int label = st.xf(normal, {}, {}, Align{"right", "bottom"});
    const int blank = st.xf(normal, Edges{nullptr, nullptr, "thin", nullptr}, {}, Align{"left", "bottom"});
    sh.merge("A5:B5");
    sh.text("A5", "Дата:", label);
    // text() formats only A5, so the second cell of the merged label is styled separately.
    sh.style("B5", label);
    sh.merge("C5:J5");
    sh.style("C5:J5", blank);
    sh.merge("A6:B6");
    sh.text("A6", "Точка реализации:", label);
    sh.style("B6", label);
    sh.merge("C6:J6");
    sh.style("C6:J6", blank);
    sh.height(5, 18);
    sh.height(6, 18);

    // All four headings span both rows, so each touches the top and the bottom rim and gets medium
    // lines there; thin lines remain only between neighbours.
    sh.headings("A8:J9",
                {{"A8:A9", "№"}, {"B8:H9", "Наименование блюда"}, {"I8:I9", "Выход, г"}, {"J8:J9", "Цена, руб."}},
                bold);
    sh.height(8, 15);
    sh.height(9, 15);

    TemplateParts t;
    t.title = "Меню";
    t.sheetName = "Меню";
    // The same page layout as the card, with slightly larger top and bottom margins. No print area
    // is defined for this sheet, so its printed range follows its content.
    t.sheetXml = sh.xml("<printOptions horizontalCentered=\"1\"/>"
                        "<pageMargins left=\"0.6\" right=\"0.4\" top=\"0.6\" bottom=\"0.6\" header=\"0.3\" footer=\"0.3\"/>"
                        "<pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" fitToHeight=\"0\"/>",
                        12.75, true);
    t.stylesXml = st.xml();
    t.strings = strings;
    t.stringCells = sh.stringCells();
    // MenuOrganization, MenuVariant, MenuDate and MenuPoint mark where the organisation, the
    // menu variant, the menu's date and point of sale go; a user's template without these names
    // gets none of them.
    t.definedNames = "<definedName name=\"MenuDate\">'Меню'!$C$5</definedName>"
                     "<definedName name=\"MenuOrganization\">'Меню'!$C$1</definedName>"
                     "<definedName name=\"MenuPoint\">'Меню'!$C$6</definedName>"
                     "<definedName name=\"MenuVariant\">'Меню'!$A$4</definedName>"
                     "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Меню'!$8:$9</definedName>";
    // The sheet name inside the defined names above must stay equal to t.sheetName.
    return t;
}

// Replaces the file's content. A failed open skips the write, and a write that takes fewer bytes
// than given also returns false.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Turns the bytes into C++ source for an array and its size. The explicit extern matters: a const
// object at namespace scope would otherwise be visible only inside its own source file.
std::string cArray(const char *name, const QByteArray &data)
{
    std::string out = std::string("extern const unsigned char ") + name + "[] = {";
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Starts a new source line before bytes 0, 20, 40 and so on, which keeps the lines short.
        if (i % 20 == 0)
            out += "\n   ";
        // The cast keeps bytes from 128 up positive where char is signed; the byte 0xFF is written
        // as 255, not -1, which would not fit the array's type.
        out += " " + formatInt(static_cast<unsigned char>(data[i])) + ",";
    }
    out += "\n};\n";
    // Elements are one byte each, so sizeof equals the number of bytes, and the size cannot drift
    // from the data.
    out += std::string("extern const std::size_t ") + name + "_size = sizeof " + name + ";\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 marks a wrong call, 1 a failure while working.
    if (argc != 2) {
        std::fputs("usage: sebestoy-maketemplates OUTDIR\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        std::fputs("sebestoy-maketemplates: cannot create the output folder\n", stderr);
        return 1;
    }
    // Collects the source text for both templates; it is written only after both have succeeded.
    std::string source = "// Made by sebestoy-maketemplates: the default workbook templates.\n"
                         "#include <cstddef>\n\nnamespace platform::defaulttemplates {\n\n";
    // A fixed order, so the arrays appear in the generated source in the same sequence each time.
    // The first member gives both the file name and the array name: "calc" leads to calc.xltx,
    // calc and calc_size.
    const std::pair<const char *, TemplateParts> all[] = {{"calc", costingCard()}, {"menucalc", menu()}};
    for (const auto &[name, parts] : all) {
        QByteArray data;
        QString error;
        // The first failure ends the run. A template written before it stays in the folder, while
        // the generated source keeps its previous content.
        if (!writePackage(parts, &data, &error)) {
            std::fprintf(stderr, "sebestoy-maketemplates: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        if (!writeFile(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".xltx"), data)) {
            std::fputs("sebestoy-maketemplates: cannot write a template\n", stderr);
            return 1;
        }
        // Embeds the very bytes just written, so the file and the built-in copy are identical.
        source += cArray(name, data) + "\n";
    }
    source += "} // namespace platform::defaulttemplates\n";
    const QString sourcePath = dir + QStringLiteral("/DefaultTemplatesData.cpp");
    QFile old(sourcePath);
    // Left alone when unchanged, so nothing is rebuilt for nothing.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes(source))
        return 0;
    // Releases the file before it is opened again for writing; if it could not be opened, this
    // does nothing.
    old.close();
    if (!writeFile(sourcePath, bytes(source))) {
        std::fputs("sebestoy-maketemplates: cannot write the embedding source\n", stderr);
        return 1;
    }
    return 0;
}

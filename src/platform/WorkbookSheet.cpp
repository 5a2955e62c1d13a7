/*
 * Works on one worksheet as an XML tree with indexes beside it. The load step repairs the tree and
 * fills maps whose values are handles to its nodes, so lookups go through the maps while edits
 * change tree and index together. An edit made to one alone would leave lookups and the written
 * part disagreeing. Nearly all edits also raise the modified flag, and save writes the tree out
 * after refreshing what depends on the cells. Merged areas and column formats are kept as plain
 * copies next to their elements.
 */
#include "platform/WorkbookSheet.h"

#include "platform/WorkbookFormula.h"
#include "platform/WorkbookXml.h"

#include <algorithm>
#include <cstring>

namespace platform::xlsx {

namespace {

// The file format fixes the order of a worksheet's children, so childInOrder gets this list
// wherever cols, sheetData or mergeCells may have to be created.
const std::initializer_list<const char *> kWorksheetOrder = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems",
    "tableParts", "extLst"};

// A missing f or t reads as an empty string in pugixml, so a cell without a formula is simply not
// shared.
bool isShared(pugi::xml_node f)
{
    return std::strcmp(f.attribute("t").value(), "shared") == 0;
}

// The first cell of a shared group carries its text and range.
bool isSharedMaster(pugi::xml_node f, const std::string &si)
{
    return isShared(f) && si == f.attribute("si").value() && f.attribute("ref") && *f.text().get();
}

} // namespace

// False means the part did not parse or its root is not a worksheet. A usable part is repaired in
// place, and modified is set only when a repair changed something.
bool Sheet::load(const QByteArray &bytes, QString *error)
{
    if (!parseXml(bytes, m_doc, part, error))
        return false;
    pugi::xml_node root = m_doc.document_element();
    if (std::strcmp(root.name(), "worksheet") != 0) {
        if (error)
            *error = QStringLiteral("лист «%1» имеет неизвестный формат").arg(name);
        return false;
    }
    m_sheetData = childInOrder(root, "sheetData", kWorksheetOrder);
    pugi::xml_node format = root.child("sheetFormatPr");
    if (auto h = parseNumber(format.attribute("defaultRowHeight").value()))
        m_defaultRowHeight = *h;
    // An explicit default width wins over the base width; a baseColWidth of 10 gives 10.71, and
    // with neither readable the 8.43 of the class stays.
    if (auto w = parseNumber(format.attribute("defaultColWidth").value()))
        m_defaultColumnWidth = *w;
    else if (auto base = parseNumber(format.attribute("baseColWidth").value()))
        m_defaultColumnWidth = *base + 0.71; // the padding of Arial 10 and Calibri 11
    readColumns();
    for (pugi::xml_node m : root.child("mergeCells").children("mergeCell")) {
        CellRange r;
        if (parseRangeAddress(std::string_view(m.attribute("ref").value()), &r))
            m_merges.push_back(r);
    }

    // Every row and cell gets its r, in ascending order, each row and cell once.
    std::vector<pugi::xml_node> rowNodes;
    // The nodes are collected first because the loop below removes rows and moves cells, which
    // would upset a walk over the live children.
    for (pugi::xml_node r : m_sheetData.children("row"))
        rowNodes.push_back(r);
    int prevRow = 0;
    bool rowsSorted = true;
    for (pugi::xml_node rn : rowNodes) {
        int r = int(intAttr(rn, "r", 0));
        // A row without a usable number follows the one before it: after row 4 it becomes row 5.
        if (r < 1 || r > kMaxRow) {
            r = prevRow + 1;
            setAttr(rn, "r", formatInt(r));
            modified = true;
        }
        if (r <= prevRow)
            rowsSorted = false;
        prevRow = r;
        // When the number was met before, fresh is false and entry is the earlier row, which takes
        // over this row's cells.
        auto [it, fresh] = m_rows.try_emplace(r, RowEntry{rn, {}});
        RowEntry &entry = it->second;
        std::vector<pugi::xml_node> cellNodes;
        for (pugi::xml_node c : rn.children("c"))
            cellNodes.push_back(c);
        int prevCol = 0;
        bool cellsSorted = fresh;
        for (pugi::xml_node c : cellNodes) {
            int cr = 0, cc = 0;
            // A cell without a readable address takes the column right of the previous cell.
            if (!parseCellAddress(std::string_view(c.attribute("r").value()), &cr, &cc))
                cc = prevCol + 1;
            if (cc > kMaxColumn) {
                rn.remove_child(c);
                modified = true;
                continue;
            }
            // The row element decides the row number: a cell marked B7 inside row 5 becomes B5.
            if (cr != r || !c.attribute("r")) {
                setAttr(c, "r", cellRef(r, cc));
                modified = true;
            }
            if (cc <= prevCol)
                cellsSorted = false;
            prevCol = cc;
            if (entry.cells.count(cc)) {
                rn.remove_child(c); // a cell stored twice: the first one counts
                modified = true;
                continue;
            }
            // append_move relinks the same node, so the handle stored in the map below stays
            // valid.
            if (!fresh)
                entry.node.append_move(c); // a row stored twice becomes one
            entry.cells.emplace(cc, c);
        }
        if (!fresh) {
            m_sheetData.remove_child(rn);
            modified = true;
        }
        // The map runs in ascending column order, so moving each cell to the end in turn leaves
        // them sorted. A merged row always comes here, as its cells were appended behind the
        // earlier ones. The extLst is moved last because it must follow the cells.
        if (!cellsSorted) {
            for (auto &[col, c] : entry.cells)
                entry.node.append_move(c);
            if (pugi::xml_node ext = entry.node.child("extLst"))
                entry.node.append_move(ext);
            modified = true;
        }
    }
    // Rows are sorted by the same move-to-the-end pass over the map.
    if (!rowsSorted) {
        for (auto &[r, entry] : m_rows)
            m_sheetData.append_move(entry.node);
        modified = true;
    }
    return true;
}

QByteArray Sheet::save()
{
    for (auto &[r, row] : m_rows)
        row.node.remove_attribute("spans"); // a hint that may no longer hold
    // An existing dimension is refreshed from the index; a sheet without cells gets A1.
    if (pugi::xml_node dim = m_doc.document_element().child("dimension")) {
        const CellRange u = usedRange();
        setAttr(dim, "ref", u.isValid() ? rangeAddress(u).toStdString() : std::string("A1"));
    }
    return saveXml(m_doc);
}

// Gives a null node for a cell that is not stored and never creates one; ensureCell does that.
pugi::xml_node Sheet::find(int row, int col) const
{
    auto r = m_rows.find(row);
    if (r == m_rows.end())
        return {};
    auto c = r->second.cells.find(col);
    return c == r->second.cells.end() ? pugi::xml_node() : c->second;
}

const RowEntry *Sheet::row(int row) const
{
    auto r = m_rows.find(row);
    return r == m_rows.end() ? nullptr : &r->second;
}

RowEntry &Sheet::ensureRow(int row)
{
    auto it = m_rows.find(row);
    if (it != m_rows.end())
        return it->second;
    // The new row goes before the next higher stored one, which keeps the tree ascending: with
    // rows 2 and 9 stored, row 5 is inserted before 9. The returned reference stays valid when
    // more rows are added, as std::map does not move its elements.
    auto next = m_rows.upper_bound(row);
    pugi::xml_node n = next != m_rows.end() ? m_sheetData.insert_child_before("row", next->second.node)
                                            : m_sheetData.append_child("row");
    n.append_attribute("r").set_value(formatInt(row).c_str());
    modified = true;
    return m_rows.emplace(row, RowEntry{n, {}}).first->second;
}

long long Sheet::defaultStyle(pugi::xml_node rowNode, int col) const
{
    // A row's s counts only together with customFormat; without it the column ranges decide, and 0
    // is the result when none holds the column.
    if (boolAttr(rowNode, "customFormat"))
        return intAttr(rowNode, "s", 0);
    for (const ColumnFormat &c : m_cols)
        if (col >= c.min && col <= c.max)
            return c.style;
    return 0;
}

// An existing cell comes back as it is, and style is then ignored. A new one is placed before the
// next higher column, or before the row's extLst when it is the last cell.
pugi::xml_node Sheet::ensureCell(int row, int col, long long style)
{
    RowEntry &r = ensureRow(row);
    auto it = r.cells.find(col);
    if (it != r.cells.end())
        return it->second;
    auto next = r.cells.upper_bound(col);
    pugi::xml_node n;
    if (next != r.cells.end())
        n = r.node.insert_child_before("c", next->second);
    else if (pugi::xml_node ext = r.node.child("extLst"))
        n = r.node.insert_child_before("c", ext);
    else
        n = r.node.append_child("c");
    n.append_attribute("r").set_value(cellRef(row, col).c_str());
    if (style)
        n.append_attribute("s").set_value(formatInt(style).c_str());
    modified = true;
    r.cells.emplace(col, n);
    return n;
}

// Works in two passes: the first copies the group's text and position, since the second overwrites
// the formulas and strips the attributes that mark the master. With the master in B2, the member
// in C5 gets its text shifted by 3 rows and 1 column. Without a master the members keep whatever
// text they have and just stop being shared.
void Sheet::expandShared(const std::string &si)
{
    int mr = 0, mc = 0;
    std::string master;
    for (auto &[r, row] : m_rows)
        for (auto &[c, cell] : row.cells)
            if (isSharedMaster(cell.child("f"), si)) {
                mr = r;
                mc = c;
                master = cell.child("f").text().get();
            }
    for (auto &[r, row] : m_rows)
        for (auto &[c, cell] : row.cells) {
            pugi::xml_node f = cell.child("f");
            if (!isShared(f) || si != f.attribute("si").value())
                continue;
            if (!master.empty())
                f.text().set(shiftFormula(master, r - mr, c - mc).c_str());
            f.remove_attribute("t");
            f.remove_attribute("si");
            f.remove_attribute("ref");
        }
    modified = true;
}

// Row and col must be the cell's own position, because the shift is counted from the master to
// them. Empty text is returned both for a cell without a formula and for a member whose master is
// not found. Each shared member costs a scan of the sheet's cells.
std::string Sheet::formulaOf(int row, int col, pugi::xml_node cell) const
{
    pugi::xml_node f = cell.child("f");
    if (!f)
        return {};
    if (isShared(f) && !*f.text().get()) {
        const std::string si = f.attribute("si").value();
        for (auto &[r, rowEntry] : m_rows)
            for (auto &[c, other] : rowEntry.cells)
                if (isSharedMaster(other.child("f"), si))
                    return shiftFormula(other.child("f").text().get(), row - r, col - c);
        return {};
    }
    return f.text().get();
}

long long Sheet::dropStaleValues()
{
    long long stringCells = 0;
    for (auto &[r, row] : m_rows)
        for (auto &[c, cell] : row.cells) {
            std::string_view t = cell.attribute("t").value();
            if (t == "s")
                ++stringCells;
            if (cell.child("f") && cell.child("v") && !ownFormulas.count({r, c})) {
                while (pugi::xml_node v = cell.child("v"))
                    cell.remove_child(v);
                // These types describe the value just removed, so they go with it.
                if (t == "str" || t == "b" || t == "e")
                    cell.remove_attribute("t");
                modified = true;
            }
        }
    return stringCells;
}

// Rows come in ascending order, so the first one with cells fixes the top and each later one moves
// the bottom, while the columns widen as needed: B2:D2 and A5:C5 give A2:D5. Stored cells count
// even when they hold only a format. Without cells the result is an invalid range.
CellRange Sheet::usedRange() const
{
    CellRange u;
    for (auto &[r, row] : m_rows) {
        if (row.cells.empty())
            continue;
        const int c1 = row.cells.begin()->first;
        const int c2 = row.cells.rbegin()->first;
        if (!u.isValid()) {
            u = CellRange{r, c1, r, c2};
        } else {
            u.row2 = r;
            u.col1 = std::min(u.col1, c1);
            u.col2 = std::max(u.col2, c2);
        }
    }
    return u;
}

// Nothing is returned both when no range holds the column and when the range gives no width.
std::optional<double> Sheet::columnWidth(int col) const
{
    for (const ColumnFormat &c : m_cols)
        if (col >= c.min && col <= c.max)
            return c.width;
    return std::nullopt;
}

double Sheet::effectiveColumnWidth(int col) const
{
    return columnWidth(col).value_or(m_defaultColumnWidth);
}

double Sheet::effectiveRowHeight(int row) const
{
    const RowEntry *r = this->row(row);
    if (r && r->node.attribute("ht"))
        if (auto h = parseNumber(r->node.attribute("ht").value()))
            return *h;
    return m_defaultRowHeight;
}

void Sheet::setRowHeight(int row, double points)
{
    RowEntry &r = ensureRow(row);
    setAttr(r.node, "ht", formatNumber(points));
    // Marks the height as set by hand, so that a spreadsheet program keeps it and does not fit the
    // row to its contents.
    setAttr(r.node, "customHeight", "1");
    modified = true;
}

void Sheet::setColumnWidth(int col, double width)
{
    pugi::xml_node cols = childInOrder(m_doc.document_element(), "cols", kWorksheetOrder);
    pugi::xml_node at;
    pugi::xml_node next; // the first range after the column
    for (pugi::xml_node c : cols.children("col")) {
        const long long min = intAttr(c, "min", 0);
        const long long max = intAttr(c, "max", min);
        if (min <= col && col <= max) {
            at = c;
            break;
        }
        if (min > col && !next)
            next = c;
    }
    // The column is cut out of its range: for column 4 in 2 to 6, a copy before becomes 2 to 3, a
    // copy after 5 to 6, and the element itself shrinks to 4. The copies are made before its own
    // limits change because each inherits one of them.
    if (at) {
        const long long min = intAttr(at, "min", 0);
        const long long max = intAttr(at, "max", min);
        if (min < col)
            setAttr(cols.insert_copy_before(at, at), "max", formatInt(col - 1));
        if (max > col)
            setAttr(cols.insert_copy_after(at, at), "min", formatInt(col + 1));
    } else {
        at = next ? cols.insert_child_before("col", next) : cols.append_child("col");
    }
    setAttr(at, "min", formatInt(col));
    setAttr(at, "max", formatInt(col));
    setAttr(at, "width", formatNumber(width));
    setAttr(at, "customWidth", "1");

    // The split changed the ranges, so the copy used for width and format lookups is read again.
    readColumns();
    modified = true;
}

void Sheet::readColumns()
{
    m_cols.clear();
    for (pugi::xml_node col : m_doc.document_element().child("cols").children("col")) {
        ColumnFormat format;
        format.min = int(intAttr(col, "min", 0));
        // A range without max covers the single column min.
        format.max = int(intAttr(col, "max", format.min));
        format.style = intAttr(col, "style", 0);
        format.width = parseNumber(col.attribute("width").value());
        m_cols.push_back(format);
    }
}

// The element and m_merges grow together; areaOf and expandToMerges look only at the latter.
void Sheet::addMerge(const CellRange &range)
{
    pugi::xml_node list = childInOrder(m_doc.document_element(), "mergeCells", kWorksheetOrder);
    list.append_child("mergeCell").append_attribute("ref").set_value(rangeAddress(range).toStdString().c_str());
    m_merges.push_back(range);
    setAttr(list, "count", formatInt(static_cast<long long>(m_merges.size())));
    modified = true;
}

int Sheet::removeMergesTouching(const CellRange &range)
{
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node list = root.child("mergeCells");
    int removed = 0;
    for (pugi::xml_node m = list.child("mergeCell"); m;) {
        // The next sibling is taken first, since a removed node no longer leads to it.
        pugi::xml_node next = m.next_sibling("mergeCell");
        CellRange r;
        if (parseRangeAddress(std::string_view(m.attribute("ref").value()), &r) && r.intersects(range)) {
            list.remove_child(m);
            ++removed;
        }
        m = next;
    }
    if (!removed)
        return 0;
    // The same test as above drops the areas from the index, keeping it in step with the tree.
    std::erase_if(m_merges, [&](const CellRange &r) { return r.intersects(range); });
    // The format wants at least one mergeCell in the list, so the element goes when no area is
    // left.
    if (m_merges.empty())
        root.remove_child(list);
    else
        setAttr(list, "count", formatInt(static_cast<long long>(m_merges.size())));
    modified = true;
    return removed;
}

void Sheet::clearTabSelection()
{
    for (pugi::xml_node v : m_doc.document_element().child("sheetViews").children("sheetView"))
        v.remove_attribute("tabSelected");
    modified = true;
}

CellRange Sheet::areaOf(int row, int col) const
{
    for (const CellRange &m : m_merges)
        if (m.contains(row, col))
            return m;
    return CellRange{row, col, row, col};
}

CellRange Sheet::expandToMerges(CellRange r) const
{
    // Growing can reach an area that was already passed over, hence the repeated passes. With
    // A1:B1 and B3:C3 merged, C1:C3 first grows to B1:C3 through the second area, and only the
    // next pass meets the first and gives A1:C3.
    for (bool grown = true; grown;) {
        grown = false;
        for (const CellRange &m : m_merges) {
            if (!m.intersects(r))
                continue;
            CellRange u{std::min(r.row1, m.row1), std::min(r.col1, m.col1), std::max(r.row2, m.row2),
                        std::max(r.col2, m.col2)};
            // Only real growth asks for another pass; an area already inside the range would
            // otherwise keep the loop running for ever.
            if (!(u == r)) {
                r = u;
                grown = true;
            }
        }
    }
    return r;
}

} // namespace platform::xlsx

#include "platform/Workbook.h"

#include "platform/WorkbookFormula.h"
#include "platform/WorkbookStyles.h"
#include "platform/WorkbookXml.h"
#include "platform/WorkbookZip.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace platform {

using namespace xlsx;

namespace {

const char kCtSheetMain[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char kCtTemplateMain[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
const char kCtSharedStrings[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char kCtStyles[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char kRelTypeBase[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

const std::initializer_list<const char *> kWorksheetOrder = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems",
    "tableParts", "extLst"};
const std::initializer_list<const char *> kWorkbookOrder = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize",
    "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
    "fileRecoveryPr", "webPublishObjects", "extLst"};

// Excel keeps at most this many characters in a text constant of a formula, and this many in
// a formula.
constexpr qsizetype kMaxFormulaString = 255;
constexpr qsizetype kMaxFormula = 8192;

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string dirOf(const std::string &part)
{
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relsPathOf(const std::string &part)
{
    size_t slash = part.rfind('/');
    std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return dirOf(part) + "_rels/" + file + ".rels";
}

// A relationship target as a part name (no leading '/').
std::string resolveTarget(const std::string &baseDir, std::string_view target)
{
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                    : baseDir + std::string(target);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        std::string seg = joined.substr(start, slash - start);
        if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    return out;
}

std::string_view relKind(const char *type)
{
    std::string_view t = type;
    size_t slash = t.rfind('/');
    return slash == std::string_view::npos ? t : t.substr(slash + 1);
}

// The r:id of an element, whatever prefix the relationships namespace has.
const char *relId(pugi::xml_node node)
{
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view n = a.name();
        if (n.size() > 3 && n.substr(n.size() - 3) == ":id")
            return a.value();
    }
    return "";
}

struct TemplateCacheEntry
{
    QDateTime modified;
    qint64 size = 0;
    std::vector<workbookzip::Entry> entries;
};

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, TemplateCacheEntry> &templateCache()
{
    static QHash<QString, TemplateCacheEntry> c;
    return c;
}

QString &saveFault()
{
    static QString fault;
    return fault;
}

struct RowEntry
{
    pugi::xml_node node;
    std::map<int, pugi::xml_node> cells;
};

struct ColSpec
{
    int min = 0;
    int max = 0;
    int style = 0;
    std::optional<double> width;
};

struct Sheet
{
    QString name;
    std::string part;
    bool isWorksheet = false;
    pugi::xml_document doc;
    pugi::xml_node sheetData;
    std::map<int, RowEntry> rows;
    std::vector<CellRange> merges;
    std::vector<ColSpec> cols;
    double defaultRowHeight = 15;
    bool modified = false;
    std::set<std::pair<int, int>> ownFormulas; // formulas written here keep their shown value
};

struct SharedStrings
{
    std::string part;
    bool present = false;
    bool modified = false;
    pugi::xml_document doc;
    std::vector<pugi::xml_node> items;
    std::unordered_map<std::string, int> plain; // encoded text -> index, for plain items

    void index()
    {
        items.clear();
        plain.clear();
        for (pugi::xml_node si : doc.document_element().children("si")) {
            const int idx = int(items.size());
            items.push_back(si);
            pugi::xml_node t = si.child("t");
            if (t && !si.child("r") && !t.next_sibling("t"))
                plain.emplace(t.text().get(), idx);
        }
    }

    QString text(long long idx) const
    {
        if (idx < 0 || idx >= static_cast<long long>(items.size()))
            return QString();
        pugi::xml_node si = items[size_t(idx)];
        QString out;
        for (pugi::xml_node n : si.children()) {
            if (std::strcmp(n.name(), "t") == 0)
                out += decodeText(n.text().get());
            else if (std::strcmp(n.name(), "r") == 0)
                out += decodeText(n.child("t").text().get());
        }
        return out;
    }

    int add(const std::string &encoded)
    {
        if (auto it = plain.find(encoded); it != plain.end())
            return it->second;
        pugi::xml_node si = doc.document_element().append_child("si");
        pugi::xml_node t = si.append_child("t");
        const bool edgeSpace = !encoded.empty()
                               && (std::isspace(static_cast<unsigned char>(encoded.front()))
                                   || std::isspace(static_cast<unsigned char>(encoded.back())));
        if (edgeSpace || encoded.find('\n') != std::string::npos)
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(encoded.c_str());
        const int idx = int(items.size());
        items.push_back(si);
        plain.emplace(encoded, idx);
        modified = true;
        return idx;
    }
};

struct XmlPart
{
    std::string name;
    pugi::xml_document doc;
    bool dirty = false;
};

} // namespace

struct Workbook::Impl
{
    std::vector<workbookzip::Entry> entries;
    std::unordered_map<std::string, size_t> byName; // lower-case part name -> entry
    std::set<std::string> deleted;                  // lower-case part names
    std::vector<std::string> added;                 // parts that the template lacked
    XmlPart types, book, bookRels;
    StyleSheet styles;
    std::string stylesPart;
    bool stylesAdded = false;
    SharedStrings sst;
    std::vector<std::unique_ptr<Sheet>> sheets;
    int active = -1;
    CellRange selection{1, 1, 1, 1};
    QString lastError;

    bool fail(const QString &message)
    {
        lastError = message;
        return false;
    }

    const QByteArray *data(const std::string &part) const
    {
        auto it = byName.find(lower(part));
        return it == byName.end() ? nullptr : &entries[it->second].data;
    }

    bool parsePart(const std::string &part, pugi::xml_document &doc, bool required)
    {
        const QByteArray *bytes = data(part);
        if (!bytes)
            return required ? fail(QStringLiteral("в книге нет части %1").arg(QString::fromStdString(part))) : false;
        QString err;
        if (!parseXml(*bytes, doc, part, &err))
            return fail(err);
        return true;
    }

    // --- package bookkeeping -------------------------------------------------------------

    pugi::xml_node override(const std::string &part)
    {
        const std::string want = "/" + lower(part);
        for (pugi::xml_node o : types.doc.document_element().children("Override"))
            if (lower(o.attribute("PartName").value()) == want)
                return o;
        return {};
    }

    void addOverride(const std::string &part, const char *contentType)
    {
        pugi::xml_node o = override(part);
        if (!o) {
            o = types.doc.document_element().append_child("Override");
            o.append_attribute("PartName").set_value(("/" + part).c_str());
            o.append_attribute("ContentType");
        }
        o.attribute("ContentType").set_value(contentType);
        types.dirty = true;
    }

    void addRelationship(const char *kind, const std::string &part)
    {
        pugi::xml_node root = bookRels.doc.document_element();
        std::set<std::string> ids;
        for (pugi::xml_node r : root.children("Relationship"))
            ids.insert(r.attribute("Id").value());
        std::string id;
        for (int n = int(ids.size()) + 1;; ++n) {
            id = "rId" + formatInt(n);
            if (!ids.count(id))
                break;
        }
        // Targets are relative to the workbook part's folder.
        const std::string base = dirOf(book.name);
        std::string target = part.compare(0, base.size(), base) == 0 ? part.substr(base.size()) : "/" + part;
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id").set_value(id.c_str());
        r.append_attribute("Type").set_value((std::string(kRelTypeBase) + kind).c_str());
        r.append_attribute("Target").set_value(target.c_str());
        bookRels.dirty = true;
    }

    bool load(std::vector<workbookzip::Entry> &&zipEntries);
    bool loadSheet(Sheet &s);
    void ensureSharedStrings();

    // --- cells ---------------------------------------------------------------------------

    Sheet *sheet() { return active >= 0 ? sheets[size_t(active)].get() : nullptr; }
    const Sheet *sheet() const { return active >= 0 ? sheets[size_t(active)].get() : nullptr; }

    pugi::xml_node findCell(const Sheet &s, int row, int col) const
    {
        auto r = s.rows.find(row);
        if (r == s.rows.end())
            return {};
        auto c = r->second.cells.find(col);
        return c == r->second.cells.end() ? pugi::xml_node() : c->second;
    }

    RowEntry &ensureRow(Sheet &s, int row)
    {
        auto it = s.rows.find(row);
        if (it != s.rows.end())
            return it->second;
        auto next = s.rows.upper_bound(row);
        pugi::xml_node n = next != s.rows.end() ? s.sheetData.insert_child_before("row", next->second.node)
                                                : s.sheetData.append_child("row");
        n.append_attribute("r").set_value(formatInt(row).c_str());
        s.modified = true;
        return s.rows.emplace(row, RowEntry{n, {}}).first->second;
    }

    int defaultStyle(const Sheet &s, const RowEntry &r, int col) const
    {
        if (boolAttr(r.node, "customFormat"))
            return styles.validXf(intAttr(r.node, "s", 0));
        for (const ColSpec &c : s.cols)
            if (col >= c.min && col <= c.max)
                return styles.validXf(c.style);
        return 0;
    }

    pugi::xml_node ensureCell(Sheet &s, int row, int col)
    {
        RowEntry &r = ensureRow(s, row);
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
        if (int style = defaultStyle(s, r, col))
            n.append_attribute("s").set_value(formatInt(style).c_str());
        s.modified = true;
        r.cells.emplace(col, n);
        return n;
    }

    int cellStyle(pugi::xml_node c) const { return styles.validXf(intAttr(c, "s", 0)); }

    void setCellStyle(Sheet &s, pugi::xml_node c, int xf)
    {
        if (xf == 0)
            c.remove_attribute("s");
        else
            setAttr(c, "s", formatInt(xf));
        s.modified = true;
    }

    // Every member of a shared-formula group gets its own formula text.
    void expandShared(Sheet &s, const std::string &si)
    {
        int mr = 0, mc = 0;
        std::string master;
        for (auto &[r, row] : s.rows)
            for (auto &[c, cell] : row.cells) {
                pugi::xml_node f = cell.child("f");
                if (std::strcmp(f.attribute("t").value(), "shared") == 0 && si == f.attribute("si").value()
                    && f.attribute("ref") && *f.text().get()) {
                    mr = r;
                    mc = c;
                    master = f.text().get();
                }
            }
        for (auto &[r, row] : s.rows)
            for (auto &[c, cell] : row.cells) {
                pugi::xml_node f = cell.child("f");
                if (std::strcmp(f.attribute("t").value(), "shared") != 0 || si != f.attribute("si").value())
                    continue;
                if (!master.empty())
                    f.text().set(shiftFormula(master, r - mr, c - mc).c_str());
                f.remove_attribute("t");
                f.remove_attribute("si");
                f.remove_attribute("ref");
            }
        s.modified = true;
    }

    std::string formulaOf(const Sheet &s, int row, int col, pugi::xml_node cell) const
    {
        pugi::xml_node f = cell.child("f");
        if (!f)
            return {};
        if (std::strcmp(f.attribute("t").value(), "shared") == 0 && !*f.text().get()) {
            const std::string si = f.attribute("si").value();
            for (auto &[r, rowEntry] : s.rows)
                for (auto &[c, other] : rowEntry.cells) {
                    pugi::xml_node mf = other.child("f");
                    if (std::strcmp(mf.attribute("t").value(), "shared") == 0 && si == mf.attribute("si").value()
                        && mf.attribute("ref") && *mf.text().get())
                        return shiftFormula(mf.text().get(), row - r, col - c);
                }
            return {};
        }
        return f.text().get();
    }

    // The cell, emptied of its value and formula, ready to take a new one.
    pugi::xml_node cellForValue(Sheet &s, int row, int col)
    {
        pugi::xml_node c = ensureCell(s, row, col);
        pugi::xml_node f = c.child("f");
        if (f && std::strcmp(f.attribute("t").value(), "shared") == 0)
            expandShared(s, f.attribute("si").value());
        while (pugi::xml_node n = c.child("f"))
            c.remove_child(n);
        while (pugi::xml_node n = c.child("v"))
            c.remove_child(n);
        while (pugi::xml_node n = c.child("is"))
            c.remove_child(n);
        c.remove_attribute("t");
        s.ownFormulas.erase({row, col});
        s.modified = true;
        return c;
    }

    // A value child placed before any extLst of the cell.
    static pugi::xml_node addValueChild(pugi::xml_node c, const char *name)
    {
        if (pugi::xml_node ext = c.child("extLst"))
            return c.insert_child_before(name, ext);
        return c.append_child(name);
    }

    // Wrap and a row tall enough for a text of several lines.
    void fitLines(Sheet &s, int row, pugi::xml_node c, const QString &text)
    {
        const qsizetype lines = text.count(u'\n') + 1;
        if (lines < 2)
            return;
        const int xf = styles.withWrap(cellStyle(c));
        setCellStyle(s, c, xf);
        const double line = std::max(s.defaultRowHeight, std::ceil(styles.fontSize(xf) * 1.3 * 4) / 4);
        const double want = std::min(409.0, line * double(lines));
        RowEntry &r = ensureRow(s, row);
        const double current = boolAttr(r.node, "customHeight")
                                   ? parseNumber(r.node.attribute("ht").value()).value_or(0)
                                   : 0;
        if (want > current) {
            setAttr(r.node, "ht", formatNumber(want));
            setAttr(r.node, "customHeight", "1");
        }
    }

    bool writable(int row, int col)
    {
        if (!sheet())
            return fail(QStringLiteral("книга не открыта"));
        if (row < 1 || row > kMaxRow || col < 1 || col > kMaxColumn)
            return fail(QStringLiteral("неверный адрес ячейки: строка %1, столбец %2").arg(row).arg(col));
        return true;
    }

    bool setFormula(int row, int col, QString formula, const std::optional<QString> &text,
                    std::optional<double> number)
    {
        if (!writable(row, col))
            return false;
        formula = cleanText(formula);
        if (formula.startsWith(u'='))
            formula.remove(0, 1);
        if (formula.trimmed().isEmpty())
            return fail(QStringLiteral("пустая формула"));
        if (formula.size() > kMaxFormula)
            return fail(QStringLiteral("слишком длинная формула"));
        if (number && !std::isfinite(*number))
            return fail(QStringLiteral("значение формулы не является числом"));
        Sheet &s = *sheet();
        pugi::xml_node c = cellForValue(s, row, col);
        addValueChild(c, "f").text().set(encodeText(formula).c_str());
        if (text) {
            const QString shown = cleanText(*text);
            setAttr(c, "t", "str");
            addValueChild(c, "v").text().set(encodeText(shown).c_str());
            fitLines(s, row, c, shown);
        } else {
            addValueChild(c, "v").text().set(formatNumber(*number).c_str());
        }
        s.ownFormulas.insert({row, col});
        return true;
    }

    bool applyFont(int row, int col, std::optional<bool> bold, std::optional<bool> italic)
    {
        if (!writable(row, col))
            return false;
        Sheet &s = *sheet();
        pugi::xml_node c = ensureCell(s, row, col);
        const int xf = cellStyle(c);
        const int nx = styles.withFont(xf, bold, italic);
        if (nx != xf)
            setCellStyle(s, c, nx);
        return true;
    }

    void applyEdges(Sheet &s, int row, int col, const std::array<std::optional<BorderLine>, 4> &edges)
    {
        pugi::xml_node c = ensureCell(s, row, col);
        const int xf = cellStyle(c);
        const int nx = styles.withBorders(xf, edges);
        if (nx != xf)
            setCellStyle(s, c, nx);
    }

    CellRange areaOf(const Sheet &s, int row, int col) const
    {
        for (const CellRange &m : s.merges)
            if (m.contains(row, col))
                return m;
        return CellRange{row, col, row, col};
    }

    CellRange expandToMerges(const Sheet &s, CellRange r) const
    {
        for (bool grown = true; grown;) {
            grown = false;
            for (const CellRange &m : s.merges) {
                if (!m.intersects(r))
                    continue;
                CellRange u{std::min(r.row1, m.row1), std::min(r.col1, m.col1), std::max(r.row2, m.row2),
                            std::max(r.col2, m.col2)};
                if (!(u == r)) {
                    r = u;
                    grown = true;
                }
            }
        }
        return r;
    }

    CellRange usedRange(const Sheet &s) const
    {
        CellRange u;
        for (auto &[r, row] : s.rows) {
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

    pugi::xml_node printAreaNode(bool create)
    {
        pugi::xml_node root = book.doc.document_element();
        pugi::xml_node names = root.child("definedNames");
        const std::string idx = formatInt(active);
        for (pugi::xml_node n : names.children("definedName"))
            if (std::strcmp(n.attribute("name").value(), "_xlnm.Print_Area") == 0
                && idx == n.attribute("localSheetId").value())
                return n;
        if (!create)
            return {};
        names = childInOrder(root, "definedNames", kWorkbookOrder);
        pugi::xml_node n = names.append_child("definedName");
        n.append_attribute("name").set_value("_xlnm.Print_Area");
        n.append_attribute("localSheetId").set_value(idx.c_str());
        return n;
    }

    bool buildPackage(QByteArray *out);
};

// --- loading -------------------------------------------------------------------------------

bool Workbook::Impl::loadSheet(Sheet &s)
{
    if (!parsePart(s.part, s.doc, true))
        return false;
    pugi::xml_node root = s.doc.document_element();
    if (std::strcmp(root.name(), "worksheet") != 0)
        return fail(QStringLiteral("лист «%1» имеет неизвестный формат").arg(s.name));
    s.sheetData = childInOrder(root, "sheetData", kWorksheetOrder);
    if (auto h = parseNumber(root.child("sheetFormatPr").attribute("defaultRowHeight").value()))
        s.defaultRowHeight = *h;
    for (pugi::xml_node col : root.child("cols").children("col")) {
        ColSpec spec;
        spec.min = int(intAttr(col, "min", 0));
        spec.max = int(intAttr(col, "max", spec.min));
        spec.style = int(intAttr(col, "s", intAttr(col, "style", 0)));
        spec.width = parseNumber(col.attribute("width").value());
        s.cols.push_back(spec);
    }
    for (pugi::xml_node m : root.child("mergeCells").children("mergeCell")) {
        CellRange r;
        if (parseRangeAddress(std::string_view(m.attribute("ref").value()), &r))
            s.merges.push_back(r);
    }

    // Every row and cell gets its r, in ascending order, each row and cell once.
    std::vector<pugi::xml_node> rowNodes;
    for (pugi::xml_node r : s.sheetData.children("row"))
        rowNodes.push_back(r);
    int prevRow = 0;
    bool rowsSorted = true;
    for (pugi::xml_node rn : rowNodes) {
        int r = int(intAttr(rn, "r", 0));
        if (r < 1 || r > kMaxRow) {
            r = prevRow + 1;
            setAttr(rn, "r", formatInt(r));
            s.modified = true;
        }
        if (r <= prevRow)
            rowsSorted = false;
        prevRow = r;
        auto [it, fresh] = s.rows.try_emplace(r, RowEntry{rn, {}});
        RowEntry &entry = it->second;
        std::vector<pugi::xml_node> cellNodes;
        for (pugi::xml_node c : rn.children("c"))
            cellNodes.push_back(c);
        int prevCol = 0;
        bool cellsSorted = fresh;
        for (pugi::xml_node c : cellNodes) {
            int cr = 0, cc = 0;
            if (!parseCellAddress(std::string_view(c.attribute("r").value()), &cr, &cc))
                cc = prevCol + 1;
            if (cc > kMaxColumn) {
                rn.remove_child(c);
                s.modified = true;
                continue;
            }
            if (cr != r || !c.attribute("r")) {
                setAttr(c, "r", cellRef(r, cc));
                s.modified = true;
            }
            if (cc <= prevCol)
                cellsSorted = false;
            prevCol = cc;
            if (entry.cells.count(cc)) {
                rn.remove_child(c); // a cell stored twice: the first one counts
                s.modified = true;
                continue;
            }
            if (!fresh)
                entry.node.append_move(c);
            entry.cells.emplace(cc, c);
        }
        if (!fresh) {
            s.sheetData.remove_child(rn);
            s.modified = true;
        }
        if (!cellsSorted) {
            for (auto &[col, c] : entry.cells)
                entry.node.append_move(c);
            if (pugi::xml_node ext = entry.node.child("extLst"))
                entry.node.append_move(ext);
            s.modified = true;
        }
    }
    if (!rowsSorted) {
        for (auto &[r, entry] : s.rows)
            s.sheetData.append_move(entry.node);
        s.modified = true;
    }
    return true;
}

void Workbook::Impl::ensureSharedStrings()
{
    if (sst.present)
        return;
    sst.part = dirOf(book.name) + "sharedStrings.xml";
    for (int n = 2; data(sst.part); ++n)
        sst.part = dirOf(book.name) + "sharedStrings" + formatInt(n) + ".xml";
    sst.doc.reset();
    pugi::xml_node root = sst.doc.append_child("sst");
    root.append_attribute("xmlns").set_value(kMainNs);
    root.append_attribute("count").set_value("0");
    root.append_attribute("uniqueCount").set_value("0");
    sst.present = true;
    sst.modified = true;
    sst.index();
    added.push_back(sst.part);
    addOverride(sst.part, kCtSharedStrings);
    addRelationship("sharedStrings", sst.part);
}

bool Workbook::Impl::load(std::vector<workbookzip::Entry> &&zipEntries)
{
    entries = std::move(zipEntries);
    for (size_t i = 0; i < entries.size(); ++i)
        byName[lower(entries[i].name)] = i;

    types.name = "[Content_Types].xml";
    if (!parsePart(types.name, types.doc, true))
        return false;

    // The workbook part is named by the package relationships.
    pugi::xml_document rootRels;
    if (parsePart("_rels/.rels", rootRels, true)) {
        for (pugi::xml_node r : rootRels.document_element().children("Relationship"))
            if (relKind(r.attribute("Type").value()) == "officeDocument")
                book.name = resolveTarget("", r.attribute("Target").value());
    } else {
        return false;
    }
    if (book.name.empty())
        return fail(QStringLiteral("в файле нет книги"));
    if (!parsePart(book.name, book.doc, true))
        return false;
    pugi::xml_node bookRoot = book.doc.document_element();
    if (std::strcmp(bookRoot.name(), "workbook") != 0)
        return fail(QStringLiteral("неизвестный формат книги"));

    // A template becomes a workbook.
    if (pugi::xml_node o = override(book.name)) {
        std::string_view ct = o.attribute("ContentType").value();
        if (ct == kCtTemplateMain) {
            o.attribute("ContentType").set_value(kCtSheetMain);
            types.dirty = true;
        } else if (ct != kCtSheetMain) {
            return fail(QStringLiteral("книги и шаблоны с макросами не поддерживаются"));
        }
    }

    bookRels.name = relsPathOf(book.name);
    if (!parsePart(bookRels.name, bookRels.doc, true))
        return false;
    struct Rel
    {
        std::string kind, target;
        pugi::xml_node node;
    };
    std::map<std::string, Rel> rels;
    const std::string base = dirOf(book.name);
    for (pugi::xml_node r : bookRels.doc.document_element().children("Relationship")) {
        if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
            continue;
        rels[r.attribute("Id").value()] =
            Rel{std::string(relKind(r.attribute("Type").value())), resolveTarget(base, r.attribute("Target").value()), r};
    }

    for (pugi::xml_node sh : bookRoot.child("sheets").children("sheet")) {
        auto s = std::make_unique<Sheet>();
        s->name = QString::fromUtf8(sh.attribute("name").value());
        auto it = rels.find(relId(sh));
        if (it != rels.end() && it->second.kind == "worksheet") {
            s->part = it->second.target;
            s->isWorksheet = true;
            if (!loadSheet(*s))
                return false;
        }
        sheets.push_back(std::move(s));
    }

    stylesPart.clear();
    std::string sstPart;
    for (auto &[id, rel] : rels) {
        if (rel.kind == "styles")
            stylesPart = rel.target;
        else if (rel.kind == "sharedStrings")
            sstPart = rel.target;
        else if (rel.kind == "calcChain") {
            // Cell positions change, so the calculation chain would be stale: it is rebuilt.
            deleted.insert(lower(rel.target));
            if (pugi::xml_node o = override(rel.target))
                types.doc.document_element().remove_child(o);
            bookRels.doc.document_element().remove_child(rel.node);
            types.dirty = bookRels.dirty = true;
        }
    }
    if (!stylesPart.empty() && data(stylesPart)) {
        if (!parsePart(stylesPart, styles.doc(), true))
            return false;
        QString err;
        if (!styles.load(&err))
            return fail(err);
    } else {
        stylesPart = base + "styles.xml";
        styles.createDefault();
        stylesAdded = true;
        added.push_back(stylesPart);
        addOverride(stylesPart, kCtStyles);
        addRelationship("styles", stylesPart);
    }
    if (!sstPart.empty() && data(sstPart)) {
        sst.part = sstPart;
        if (!parsePart(sstPart, sst.doc, true))
            return false;
        if (std::strcmp(sst.doc.document_element().name(), "sst") != 0)
            return fail(QStringLiteral("неизвестный формат таблицы строк книги"));
        sst.present = true;
        sst.index();
    }

    // The workbook is recalculated when opened, so no formula shows a value of the template.
    setAttr(childInOrder(bookRoot, "calcPr", kWorkbookOrder), "fullCalcOnLoad", "1");
    book.dirty = true;

    const long long tab = intAttr(bookRoot.child("bookViews").child("workbookView"), "activeTab", 0);
    if (tab >= 0 && tab < static_cast<long long>(sheets.size()) && sheets[size_t(tab)]->isWorksheet)
        active = int(tab);
    for (size_t i = 0; active < 0 && i < sheets.size(); ++i)
        if (sheets[i]->isWorksheet)
            active = int(i);
    if (active < 0)
        return fail(QStringLiteral("в книге нет листов"));
    return true;
}

// --- saving --------------------------------------------------------------------------------

bool Workbook::Impl::buildPackage(QByteArray *out)
{
    std::unordered_map<std::string, QByteArray> replaced;
    long long stringCells = 0;
    for (auto &sp : sheets) {
        Sheet &s = *sp;
        if (!s.isWorksheet)
            continue;
        for (auto &[r, row] : s.rows)
            for (auto &[c, cell] : row.cells) {
                std::string_view t = cell.attribute("t").value();
                if (t == "s")
                    ++stringCells;
                // A template's formula loses its stale value; those written here keep theirs.
                if (cell.child("f") && !s.ownFormulas.count({r, c}) && cell.child("v")) {
                    while (pugi::xml_node v = cell.child("v"))
                        cell.remove_child(v);
                    if (t == "str" || t == "b" || t == "e")
                        cell.remove_attribute("t");
                    s.modified = true;
                }
            }
        if (!s.modified)
            continue;
        pugi::xml_node root = s.doc.document_element();
        for (auto &[r, row] : s.rows)
            row.node.remove_attribute("spans"); // a hint that may no longer hold
        if (pugi::xml_node dim = root.child("dimension")) {
            CellRange u = usedRange(s);
            setAttr(dim, "ref", u.isValid() ? rangeAddress(u).toStdString() : std::string("A1"));
        }
        replaced[lower(s.part)] = saveXml(s.doc);
    }
    if (sst.present) {
        pugi::xml_node root = sst.doc.document_element();
        if (sst.modified || intAttr(root, "count", -1) != stringCells
            || intAttr(root, "uniqueCount", -1) != static_cast<long long>(sst.items.size())) {
            setAttr(root, "count", formatInt(stringCells));
            setAttr(root, "uniqueCount", formatInt(static_cast<long long>(sst.items.size())));
            replaced[lower(sst.part)] = saveXml(sst.doc);
        }
    }
    if (styles.isModified() || stylesAdded)
        replaced[lower(stylesPart)] = saveXml(styles.doc());
    for (XmlPart *p : {&types, &book, &bookRels})
        if (p->dirty)
            replaced[lower(p->name)] = saveXml(p->doc);

    std::vector<workbookzip::Entry> outEntries;
    outEntries.reserve(entries.size() + added.size());
    for (const workbookzip::Entry &e : entries) {
        const std::string key = lower(e.name);
        if (deleted.count(key))
            continue;
        auto it = replaced.find(key);
        outEntries.push_back(workbookzip::Entry{e.name, it != replaced.end() ? it->second : e.data});
    }
    for (const std::string &part : added) {
        auto it = replaced.find(lower(part));
        if (it != replaced.end() && !byName.count(lower(part)))
            outEntries.push_back(workbookzip::Entry{part, it->second});
    }
    QString err;
    if (!workbookzip::writeZip(outEntries, out, &err))
        return fail(QStringLiteral("не удалось собрать книгу: %1").arg(err));
    return true;
}

// --- Workbook ------------------------------------------------------------------------------

Workbook::Workbook() = default;
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;

bool Workbook::open(const QString &path, QString *error)
{
    auto fresh = std::make_unique<Impl>();
    auto failOpen = [&](const QString &reason) {
        d.reset();
        m_openError = QStringLiteral("Не удалось открыть книгу «%1»: %2").arg(path, reason);
        if (error)
            *error = m_openError;
        return false;
    };
    QFileInfo fi(path);
    if (!fi.exists())
        return failOpen(QStringLiteral("файл не найден"));
    if (!fi.isFile())
        return failOpen(QStringLiteral("это не файл"));

    const bool cacheable = fi.suffix().compare(u"xltx", Qt::CaseInsensitive) == 0;
    const QString key = fi.absoluteFilePath();
    std::vector<workbookzip::Entry> zipEntries;
    bool cached = false;
    if (cacheable) {
        QMutexLocker lock(&cacheMutex());
        auto it = templateCache().constFind(key);
        if (it != templateCache().constEnd() && it->modified == fi.lastModified() && it->size == fi.size()) {
            zipEntries = it->entries;
            cached = true;
        }
    }
    if (!cached) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return failOpen(f.errorString());
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return failOpen(f.errorString());
        QString err;
        if (!workbookzip::readZip(bytes, &zipEntries, &err))
            return failOpen(err);
        if (cacheable) {
            QMutexLocker lock(&cacheMutex());
            if (templateCache().size() > 16)
                templateCache().clear();
            templateCache().insert(key, TemplateCacheEntry{fi.lastModified(), fi.size(), zipEntries});
        }
    }
    if (!fresh->load(std::move(zipEntries)))
        return failOpen(fresh->lastError);
    d = std::move(fresh);
    m_openError.clear();
    return true;
}

bool Workbook::openData(const QByteArray &bytes, QString *error)
{
    auto fresh = std::make_unique<Impl>();
    std::vector<workbookzip::Entry> zipEntries;
    QString err;
    if (!workbookzip::readZip(bytes, &zipEntries, &err) || !fresh->load(std::move(zipEntries))) {
        d.reset();
        m_openError = QStringLiteral("Не удалось открыть книгу: %1").arg(err.isEmpty() ? fresh->lastError : err);
        if (error)
            *error = m_openError;
        return false;
    }
    d = std::move(fresh);
    m_openError.clear();
    return true;
}

bool Workbook::isOpen() const
{
    return d != nullptr;
}

QString Workbook::lastError() const
{
    return d ? d->lastError : m_openError;
}

bool Workbook::saveData(QByteArray *bytes, QString *error)
{
    if (!d) {
        if (error)
            *error = QStringLiteral("книга не открыта");
        return false;
    }
    if (!d->buildPackage(bytes)) {
        if (error)
            *error = d->lastError;
        return false;
    }
    return true;
}

bool Workbook::save(const QString &path, QString *error)
{
    QByteArray bytes;
    if (!saveData(&bytes, error))
        return false;
    auto failSave = [&](const QString &reason) {
        d->lastError = QStringLiteral("Не удалось сохранить книгу «%1»: %2").arg(path, reason);
        if (error)
            *error = d->lastError;
        return false;
    };
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return failSave(f.errorString());
    if (!saveFault().isEmpty()) {
        f.write(bytes.constData(), bytes.size() / 2);
        f.cancelWriting();
        return failSave(saveFault());
    }
    if (f.write(bytes) != bytes.size()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return failSave(reason);
    }
    if (!f.commit())
        return failSave(f.errorString());
    return true;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    if (d)
        for (auto &s : d->sheets)
            names << s->name;
    return names;
}

int Workbook::activeSheet() const
{
    return d ? d->active : -1;
}

bool Workbook::setActiveSheet(int index)
{
    if (!d)
        return false;
    if (index < 0 || index >= int(d->sheets.size()) || !d->sheets[size_t(index)]->isWorksheet)
        return d->fail(QStringLiteral("нет листа с номером %1").arg(index + 1));
    d->active = index;
    d->selection = CellRange{1, 1, 1, 1};
    return true;
}

namespace {
bool addressOf(QStringView address, int *row, int *col)
{
    return parseCellAddress(address, row, col);
}
} // namespace

#define SEBESTOY_BY_ADDRESS(call)                                                                  \
    int row = 0, col = 0;                                                                          \
    if (!addressOf(address, &row, &col)) {                                                         \
        if (d)                                                                                     \
            d->lastError = QStringLiteral("неверный адрес ячейки: %1").arg(address);               \
        return false;                                                                              \
    }                                                                                              \
    return call

bool Workbook::setNumber(int row, int col, double value)
{
    if (!d || !d->writable(row, col))
        return false;
    if (!std::isfinite(value))
        return d->fail(QStringLiteral("значение не является конечным числом"));
    Sheet &s = *d->sheet();
    pugi::xml_node c = d->cellForValue(s, row, col);
    Impl::addValueChild(c, "v").text().set(formatNumber(value).c_str());
    return true;
}

bool Workbook::setNumber(QStringView address, double value)
{
    SEBESTOY_BY_ADDRESS(setNumber(row, col, value));
}

bool Workbook::setString(int row, int col, const QString &text)
{
    if (!d || !d->writable(row, col))
        return false;
    const QString clean = cleanText(text);
    Sheet &s = *d->sheet();
    pugi::xml_node c = d->cellForValue(s, row, col);
    if (clean.isEmpty())
        return true;
    d->ensureSharedStrings();
    const int idx = d->sst.add(encodeText(clean));
    setAttr(c, "t", "s");
    Impl::addValueChild(c, "v").text().set(formatInt(idx).c_str());
    d->fitLines(s, row, c, clean);
    return true;
}

bool Workbook::setString(QStringView address, const QString &text)
{
    SEBESTOY_BY_ADDRESS(setString(row, col, text));
}

bool Workbook::setFormula(int row, int col, const QString &formula, const QString &shownText)
{
    return d && d->setFormula(row, col, formula, shownText, std::nullopt);
}

bool Workbook::setFormula(int row, int col, const QString &formula, double shownValue)
{
    return d && d->setFormula(row, col, formula, std::nullopt, shownValue);
}

bool Workbook::setFormula(QStringView address, const QString &formula, const QString &shownText)
{
    SEBESTOY_BY_ADDRESS(setFormula(row, col, formula, shownText));
}

bool Workbook::setTextFormula(int row, int col, const QString &text)
{
    if (!d)
        return false;
    const QString clean = cleanText(text);
    // Excel limits a text constant to 255 characters; longer texts are joined with "&".
    QString formula;
    qsizetype pos = 0;
    do {
        qsizetype len = std::min(kMaxFormulaString, clean.size() - pos);
        if (len > 0 && pos + len < clean.size() && QChar::isHighSurrogate(clean.at(pos + len - 1).unicode()))
            --len;
        QString chunk = clean.mid(pos, len);
        chunk.replace(u'"', QStringLiteral("\"\""));
        if (!formula.isEmpty())
            formula += u'&';
        formula += u'"' + chunk + u'"';
        pos += len;
    } while (pos < clean.size());
    return d->setFormula(row, col, formula, clean, std::nullopt);
}

bool Workbook::setTextFormula(QStringView address, const QString &text)
{
    SEBESTOY_BY_ADDRESS(setTextFormula(row, col, text));
}

bool Workbook::clearCell(int row, int col)
{
    if (!d || !d->writable(row, col))
        return false;
    Sheet &s = *d->sheet();
    if (d->findCell(s, row, col))
        d->cellForValue(s, row, col);
    return true;
}

bool Workbook::setBold(int row, int col, bool on)
{
    return d && d->applyFont(row, col, on, std::nullopt);
}

bool Workbook::setBold(QStringView address, bool on)
{
    SEBESTOY_BY_ADDRESS(setBold(row, col, on));
}

bool Workbook::setItalic(int row, int col, bool on)
{
    return d && d->applyFont(row, col, std::nullopt, on);
}

bool Workbook::setItalic(QStringView address, bool on)
{
    SEBESTOY_BY_ADDRESS(setItalic(row, col, on));
}

bool Workbook::setRowHeight(int row, double points)
{
    if (!d || !d->writable(row, 1))
        return false;
    if (!(points > 0 && points <= 409))
        return d->fail(QStringLiteral("недопустимая высота строки"));
    Sheet &s = *d->sheet();
    RowEntry &r = d->ensureRow(s, row);
    setAttr(r.node, "ht", formatNumber(points));
    setAttr(r.node, "customHeight", "1");
    s.modified = true;
    return true;
}

bool Workbook::select(QStringView range)
{
    CellRange r;
    if (!parseRangeAddress(range, &r)) {
        if (d)
            d->lastError = QStringLiteral("неверный адрес диапазона: %1").arg(range);
        return false;
    }
    return select(r);
}

bool Workbook::select(const CellRange &range)
{
    if (!d)
        return false;
    if (!range.isValid() || range.row2 > kMaxRow || range.col2 > kMaxColumn)
        return d->fail(QStringLiteral("неверный диапазон"));
    d->selection = d->sheet() ? d->expandToMerges(*d->sheet(), range) : range;
    return true;
}

CellRange Workbook::selection() const
{
    return d ? d->selection : CellRange{};
}

bool Workbook::FrameSelection()
{
    if (!d || !d->writable(1, 1))
        return false;
    Sheet &s = *d->sheet();
    const CellRange sel = d->selection;
    for (int r = sel.row1; r <= sel.row2; ++r)
        for (int c = sel.col1; c <= sel.col2; ++c) {
            // Interior cells of an unmerged block carry no frame edge: skip them quickly.
            if (r > sel.row1 && r < sel.row2 && c > sel.col1 && c < sel.col2 && s.merges.empty())
                continue;
            const CellRange a = d->areaOf(s, r, c);
            std::array<std::optional<BorderLine>, 4> edges;
            if (a.col1 == sel.col1)
                edges[0] = BorderLine::Medium;
            if (a.row1 == sel.row1)
                edges[1] = BorderLine::Medium;
            if (a.row2 == sel.row2)
                edges[2] = BorderLine::Medium;
            if (a.col2 == sel.col2)
                edges[3] = BorderLine::Medium;
            if (edges[0] || edges[1] || edges[2] || edges[3])
                d->applyEdges(s, r, c, edges);
        }
    return true;
}

bool Workbook::InnerLinesSelection()
{
    if (!d || !d->writable(1, 1))
        return false;
    Sheet &s = *d->sheet();
    const CellRange sel = d->selection;
    if (sel.row1 == sel.row2)
        return true;
    for (int r = sel.row1; r <= sel.row2; ++r)
        for (int c = sel.col1; c <= sel.col2; ++c) {
            const CellRange a = d->areaOf(s, r, c);
            std::array<std::optional<BorderLine>, 4> edges;
            if (a.row1 > sel.row1)
                edges[1] = BorderLine::Thin;
            if (a.row2 < sel.row2)
                edges[2] = BorderLine::Thin;
            if (edges[1] || edges[2])
                d->applyEdges(s, r, c, edges);
        }
    return true;
}

QString Workbook::printArea() const
{
    if (!d)
        return QString();
    pugi::xml_node n = const_cast<Impl *>(d.get())->printAreaNode(false);
    return QString::fromUtf8(n.text().get());
}

bool Workbook::setPrintArea(const CellRange &range)
{
    if (!d || !d->writable(1, 1))
        return false;
    if (!range.isValid() || range.row2 > kMaxRow || range.col2 > kMaxColumn)
        return d->fail(QStringLiteral("неверный диапазон"));
    QString name = d->sheet()->name;
    name.replace(u'\'', QStringLiteral("''"));
    const QString value = u'\'' + name + QStringLiteral("'!") + rangeAddress(range, true);
    d->printAreaNode(true).text().set(value.toUtf8().constData());
    d->book.dirty = true;
    return true;
}

// --- reading -------------------------------------------------------------------------------

namespace {
template<typename T, typename F>
T readAt(QStringView address, F f, T fallback)
{
    int row = 0, col = 0;
    if (!parseCellAddress(address, &row, &col))
        return fallback;
    return f(row, col);
}
} // namespace

CellKind Workbook::cellKind(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return CellKind::Empty;
    pugi::xml_node c = d->findCell(*s, row, col);
    std::string_view t = c.attribute("t").value();
    if (t == "inlineStr")
        return CellKind::Text;
    if (!c.child("v"))
        return CellKind::Empty;
    if (t == "s" || t == "str" || t == "d")
        return CellKind::Text;
    if (t == "b")
        return CellKind::Boolean;
    if (t == "e")
        return CellKind::Error;
    return CellKind::Number;
}

CellKind Workbook::cellKind(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return cellKind(r, c); }, CellKind::Empty);
}

QString Workbook::cellText(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return QString();
    pugi::xml_node c = d->findCell(*s, row, col);
    std::string_view t = c.attribute("t").value();
    if (t == "inlineStr") {
        QString out;
        for (pugi::xml_node n : c.child("is").children()) {
            if (std::strcmp(n.name(), "t") == 0)
                out += decodeText(n.text().get());
            else if (std::strcmp(n.name(), "r") == 0)
                out += decodeText(n.child("t").text().get());
        }
        return out;
    }
    const char *v = c.child("v").text().get();
    if (t == "s")
        return d->sst.text(parseInt(v).value_or(-1));
    if (t == "str")
        return decodeText(v);
    return QString::fromUtf8(v);
}

QString Workbook::cellText(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return cellText(r, c); }, QString());
}

std::optional<double> Workbook::cellNumber(int row, int col) const
{
    if (cellKind(row, col) != CellKind::Number)
        return std::nullopt;
    return parseNumber(d->findCell(*d->sheet(), row, col).child("v").text().get());
}

std::optional<double> Workbook::cellNumber(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return cellNumber(r, c); }, std::optional<double>());
}

QString Workbook::cellFormula(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return QString();
    pugi::xml_node c = d->findCell(*s, row, col);
    return decodeText(d->formulaOf(*s, row, col, c).c_str());
}

QString Workbook::cellFormula(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return cellFormula(r, c); }, QString());
}

bool Workbook::isBold(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return false;
    pugi::xml_node c = d->findCell(*s, row, col);
    return d->styles.isBold(d->cellStyle(c));
}

bool Workbook::isBold(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return isBold(r, c); }, false);
}

bool Workbook::isItalic(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return false;
    return d->styles.isItalic(d->cellStyle(d->findCell(*s, row, col)));
}

bool Workbook::isItalic(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return isItalic(r, c); }, false);
}

bool Workbook::isWrapped(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return false;
    return d->styles.isWrapped(d->cellStyle(d->findCell(*s, row, col)));
}

QString Workbook::numberFormat(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return QString();
    return d->styles.numberFormat(d->cellStyle(d->findCell(*s, row, col)));
}

QString Workbook::numberFormat(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return numberFormat(r, c); }, QString());
}

BorderLine Workbook::border(int row, int col, Edge edge) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return BorderLine::None;
    return d->styles.border(d->cellStyle(d->findCell(*s, row, col)), edge);
}

BorderLine Workbook::border(QStringView address, Edge edge) const
{
    return readAt(address, [this, edge](int r, int c) { return border(r, c, edge); }, BorderLine::None);
}

std::optional<double> Workbook::rowHeight(int row) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return std::nullopt;
    auto it = s->rows.find(row);
    if (it == s->rows.end() || !it->second.node.attribute("ht"))
        return std::nullopt;
    return parseNumber(it->second.node.attribute("ht").value());
}

std::optional<double> Workbook::columnWidth(int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return std::nullopt;
    for (const ColSpec &c : s->cols)
        if (col >= c.min && col <= c.max)
            return c.width;
    return std::nullopt;
}

QList<CellRange> Workbook::mergedRanges() const
{
    QList<CellRange> out;
    if (const Sheet *s = d ? d->sheet() : nullptr)
        for (const CellRange &m : s->merges)
            out << m;
    return out;
}

CellRange Workbook::usedRange() const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    return s ? d->usedRange(*s) : CellRange{};
}

void Workbook::clearTemplateCache()
{
    QMutexLocker lock(&cacheMutex());
    templateCache().clear();
}

ScopedWorkbookSaveFailure::ScopedWorkbookSaveFailure(const QString &message)
    : m_previous(saveFault())
{
    saveFault() = message;
}

ScopedWorkbookSaveFailure::~ScopedWorkbookSaveFailure()
{
    saveFault() = m_previous;
}

} // namespace platform

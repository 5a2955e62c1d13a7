/*
 * Reads and edits the cell formats of a styles document kept as an XML tree. The with... methods
 * turn the index of one xf into the index of an xf that differs in a single respect: they change a
 * copy in a scratch document and give it to findOrAdd, which returns an equal record or appends
 * the copy. Records are appended and never renumbered, so an index handed out stays good until
 * index() runs again. index() has to succeed, through load() or createDefault(), before formats
 * are read or derived, because it fills the lists of node handles that the other methods address
 * by position.
 */
#include "platform/WorkbookStyles.h"

#include "platform/WorkbookXml.h"

#include <algorithm>
#include <cstring>

namespace platform::xlsx {

namespace {

// childInOrder puts a new element before the first sibling ranked later in such a list, so the
// sequence of names here decides where new elements land.
const std::initializer_list<const char *> kStyleSheetOrder = {
    "numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
    "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};
const std::initializer_list<const char *> kFontOrder = {
    "b", "i", "strike", "condense", "extend", "outline", "shadow", "u",
    "vertAlign", "sz", "color", "name", "family", "charset", "scheme"};
// A plain array, since borderRank uses the position in it as a sort key; "start" and "end" stand
// beside the edges they are other names for.
const char *const kBorderOrder[] = {"left", "start", "right", "end", "top",
                                    "bottom", "diagonal", "vertical", "horizontal"};
const std::initializer_list<const char *> kXfOrder = {"alignment", "protection", "extLst"};

// The ids in the xf records are positions in the lists above them, so each list needs its record
// 0. Spreadsheet programs reserve the first two fills, hence both are written although only fill 0
// is used.
const char kDefaultStyles[] =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// The element's presence alone means on: <b/> gives true, <b val="0"/> false, and a missing
// element false.
bool flagOn(pugi::xml_node node)
{
    if (!node)
        return false;
    pugi::xml_attribute v = node.attribute("val");
    if (!v)
        return true;
    std::string_view s = v.value();
    return !(s == "0" || s == "false" || s == "off");
}

const char *edgeName(Edge e)
{
    switch (e) {
    case Edge::Left: return "left";
    case Edge::Top: return "top";
    case Edge::Bottom: return "bottom";
    case Edge::Right: return "right";
    }
    return "left";
}

// Null means there is no style to write. withBorders then leaves the edge element empty, which
// border() reads back as None.
const char *lineName(BorderLine l)
{
    switch (l) {
    case BorderLine::Thin: return "thin";
    case BorderLine::Medium: return "medium";
    case BorderLine::Thick: return "thick";
    case BorderLine::None:
    case BorderLine::Other: break;
    }
    return nullptr;
}

// An unknown name ranks 9, one past the last entry, so such elements sort behind the known ones.
int borderRank(const char *name)
{
    for (size_t i = 0; i < std::size(kBorderOrder); ++i)
        if (std::strcmp(kBorderOrder[i], name) == 0)
            return int(i);
    return int(std::size(kBorderOrder));
}

// Numbers without a case, such as 5 or 30, give "General" just like 0; numberFormatId has to allow
// for that.
QString builtinFormat(long long id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/??");
    case 14: return QStringLiteral("mm-dd-yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("General");
    }
}

} // namespace

void StyleSheet::createDefault()
{
    m_doc.reset();
    m_doc.load_string(kDefaultStyles);
    // index() can set this flag but doesn't clear it, so it survives the call below.
    m_modified = true;
    index(nullptr);
}

bool StyleSheet::load(QString *error)
{
    // Cleared before index(), which sets it again if it has to add a missing record.
    m_modified = false;
    return index(error);
}

// Rebuilds all the lists and caches from m_doc. It has to run after the document is replaced,
// since the old node handles point into the old tree.
bool StyleSheet::index(QString *error)
{
    pugi::xml_node root = m_doc.document_element();
    // With no root element the name is an empty string, so that case fails here too.
    if (std::strcmp(root.name(), "styleSheet") != 0) {
        if (error)
            *error = QStringLiteral("неизвестный формат части стилей книги");
        return false;
    }
    // A missing container is created here. Being empty, it then gets a record from collect, which
    // is also what marks the sheet as modified.
    m_fontsNode = childInOrder(root, "fonts", kStyleSheetOrder);
    m_bordersNode = childInOrder(root, "borders", kStyleSheetOrder);
    m_xfsNode = childInOrder(root, "cellXfs", kStyleSheetOrder);
    auto collect = [this](pugi::xml_node container, const char *name, std::vector<pugi::xml_node> &items,
                          const char *fallback) {
        items.clear();
        for (pugi::xml_node n : container.children(name))
            items.push_back(n);
        // validXf, font and borderNode fall back to record 0 without looking at the size, so no
        // list may stay empty.
        if (items.empty()) {
            pugi::xml_document tmp;
            tmp.load_string(fallback);
            // append_copy makes a deep copy in m_doc, so the temporary document can go.
            items.push_back(container.append_copy(tmp.document_element()));
            setAttr(container, "count", formatInt(1));
            m_modified = true;
        }
    };
    collect(m_fontsNode, "font", m_fonts, "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>");
    collect(m_bordersNode, "border", m_borders, "<border><left/><right/><top/><bottom/><diagonal/></border>");
    collect(m_xfsNode, "xf", m_xfs, "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    // These hold indexes into the former lists. The key maps are filled again by the first
    // findOrAdd on each list.
    m_fontKeys.clear();
    m_borderKeys.clear();
    m_xfKeys.clear();
    m_derived.clear();
    return true;
}

// The three arguments container, items and keys must belong together: position i in items is the
// record's id in the file, and keys maps a record's canonical text to that position.
int StyleSheet::findOrAdd(pugi::xml_node container, std::vector<pugi::xml_node> &items,
                          std::unordered_map<std::string, int> &keys, pugi::xml_node candidate)
{
    // Built on first use only, so a sheet that is just read costs nothing. emplace keeps the first
    // entry, so among equal records the lowest index wins.
    if (keys.empty())
        for (size_t i = 0; i < items.size(); ++i)
            keys.emplace(canonicalKey(items[i]), int(i));
    std::string key = canonicalKey(candidate);
    if (auto it = keys.find(key); it != keys.end())
        return it->second;
    // The candidate lives in a caller's scratch document that dies on return, so the stored handle
    // has to be the one of the copy.
    items.push_back(container.append_copy(candidate));
    const int idx = int(items.size()) - 1;
    keys.emplace(std::move(key), idx);
    setAttr(container, "count", formatInt(static_cast<long long>(items.size())));
    m_modified = true;
    return idx;
}

// A fontId outside the list falls back to font 0; with 3 fonts, ids 0 to 2 are taken as they are
// and 7 gives 0.
pugi::xml_node StyleSheet::font(int xf) const
{
    long long id = intAttr(m_xfs[size_t(validXf(xf))], "fontId", 0);
    return m_fonts[size_t(id >= 0 && id < static_cast<long long>(m_fonts.size()) ? id : 0)];
}

pugi::xml_node StyleSheet::borderNode(int xf) const
{
    long long id = intAttr(m_xfs[size_t(validXf(xf))], "borderId", 0);
    return m_borders[size_t(id >= 0 && id < static_cast<long long>(m_borders.size()) ? id : 0)];
}

int StyleSheet::withFont(int xf, std::optional<bool> bold, std::optional<bool> italic)
{
    xf = validXf(xf);
    // Each flag becomes a base-3 digit: 0 untouched, 1 off, 2 on. Bold on with italic untouched
    // gives 2 * 3 + 0 = 6; italic off alone gives 1.
    const int arg = (bold ? 1 + int(*bold) : 0) * 3 + (italic ? 1 + int(*italic) : 0);
    // The middle number tells the operations apart: 1 font, 2 borders, 3 wrap, 4 horizontal
    // alignment. A new operation needs its own number, or it would pick up another one's results.
    const auto cacheKey = std::make_tuple(xf, 1, arg);
    if (auto it = m_derived.find(cacheKey); it != m_derived.end())
        return it->second;

    pugi::xml_document scratch;
    pugi::xml_node f = scratch.append_copy(font(xf));
    auto setFlag = [&](const char *name, std::optional<bool> on) {
        if (!on)
            return;
        // Every copy of the element goes, then an empty one is added for on. Off is stored as
        // absence, so equal fonts get equal keys.
        while (pugi::xml_node n = f.child(name))
            f.remove_child(n);
        if (*on)
            childInOrder(f, name, kFontOrder);
    };
    setFlag("b", bold);
    setFlag("i", italic);
    const long long oldFont = intAttr(m_xfs[size_t(xf)], "fontId", 0);
    const int newFont = findOrAdd(m_fontsNode, m_fonts, m_fontKeys, f);
    int result = xf;
    // The same font means the xf needs no copy. The ids can also differ for an unchanged font,
    // when an equal record stands earlier in the list or the old id was out of range; then a new
    // xf is derived all the same.
    if (newFont != oldFont) {
        pugi::xml_node x = scratch.append_copy(m_xfs[size_t(xf)]);
        setAttr(x, "fontId", formatInt(newFont));
        // Marks the font as the format's own instead of the one from its cell style.
        setAttr(x, "applyFont", "1");
        result = findOrAdd(m_xfsNode, m_xfs, m_xfKeys, x);
    }
    m_derived.emplace(cacheKey, result);
    return result;
}

int StyleSheet::withBorders(int xf, const std::array<std::optional<BorderLine>, 4> &edges)
{
    xf = validXf(xf);
    int arg = 0;
    // One base-8 digit per edge, 0 for an untouched one. A change to the left edge alone gives (1
    // + line) * 512. The digits stay apart only while the enum values are below 7.
    for (const auto &e : edges)
        arg = arg * 8 + (e ? 1 + int(*e) : 0);
    const auto cacheKey = std::make_tuple(xf, 2, arg);
    if (auto it = m_derived.find(cacheKey); it != m_derived.end())
        return it->second;

    pugi::xml_document scratch;
    pugi::xml_node b = scratch.append_copy(borderNode(xf));
    // Must match the order of the edges array that callers fill.
    const Edge order[4] = {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right};
    for (int i = 0; i < 4; ++i) {
        // Other stands for a line style that has no name here, so the edge keeps the line it has.
        if (!edges[size_t(i)] || *edges[size_t(i)] == BorderLine::Other)
            continue;
        const char *name = edgeName(order[i]);
        // A file may name the side edges start and end. Both names are removed, or the old line
        // would remain next to the new one.
        const char *alias = order[i] == Edge::Left ? "start" : order[i] == Edge::Right ? "end" : nullptr;
        while (pugi::xml_node n = b.child(name))
            b.remove_child(n);
        if (alias)
            while (pugi::xml_node n = b.child(alias))
                b.remove_child(n);
        pugi::xml_node n = b.append_child(name);
        if (const char *style = lineName(*edges[size_t(i)])) {
            n.append_attribute("style").set_value(style);
            n.append_child("color").append_attribute("indexed").set_value("64");
        }
    }
    // Children back into the order the schema requires.
    std::vector<pugi::xml_node> kids;
    // Gathered first, because moving nodes while walking the siblings would upset the walk.
    for (pugi::xml_node c : b.children())
        if (c.type() == pugi::node_element)
            kids.push_back(c);
    std::stable_sort(kids.begin(), kids.end(), [](pugi::xml_node x, pugi::xml_node y) {
        return borderRank(x.name()) < borderRank(y.name());
    });
    // Each move puts the node last, so going through the sorted list once leaves the children in
    // that order. A replaced left edge, appended behind diagonal, comes first again. canonicalKey
    // depends on child order, so equal borders are found only after this step.
    for (pugi::xml_node c : kids)
        b.append_move(c);

    const long long oldBorder = intAttr(m_xfs[size_t(xf)], "borderId", 0);
    const int newBorder = findOrAdd(m_bordersNode, m_borders, m_borderKeys, b);
    int result = xf;
    if (newBorder != oldBorder) {
        pugi::xml_node x = scratch.append_copy(m_xfs[size_t(xf)]);
        setAttr(x, "borderId", formatInt(newBorder));
        setAttr(x, "applyBorder", "1");
        result = findOrAdd(m_xfsNode, m_xfs, m_xfKeys, x);
    }
    m_derived.emplace(cacheKey, result);
    return result;
}

// The argument has to cover everything that the result of change depends on, since a cached result
// is returned without calling change.
template<typename F>
int StyleSheet::withAlignment(int xf, int operation, int argument, F change)
{
    xf = validXf(xf);
    const auto cacheKey = std::make_tuple(xf, operation, argument);
    if (auto it = m_derived.find(cacheKey); it != m_derived.end())
        return it->second;
    pugi::xml_document scratch;
    pugi::xml_node x = scratch.append_copy(m_xfs[size_t(xf)]);
    change(childInOrder(x, "alignment", kXfOrder));
    setAttr(x, "applyAlignment", "1");
    const int result = findOrAdd(m_xfsNode, m_xfs, m_xfKeys, x);
    m_derived.emplace(cacheKey, result);
    return result;
}

int StyleSheet::withWrap(int xf, bool on)
{
    // Without this exit a cell already in the wanted state could get a new xf that differs only in
    // applyAlignment or an empty alignment element.
    if (isWrapped(xf) == on)
        return validXf(xf);
    return withAlignment(xf, 3, int(on), [on](pugi::xml_node a) {
        if (on)
            setAttr(a, "wrapText", "1");
        else
            a.remove_attribute("wrapText");
    });
}

int StyleSheet::withHorizontal(int xf, const char *horizontal)
{
    const std::string h = horizontal ? horizontal : "";
    const int arg = h == "left" ? 1 : h == "center" ? 2 : h == "right" ? 3 : 0;
    // change is called before withAlignment returns, so capturing h by reference is enough.
    return withAlignment(xf, 4, arg, [&h](pugi::xml_node a) {
        if (h.empty())
            a.remove_attribute("horizontal");
        else
            setAttr(a, "horizontal", h);
    });
}

int StyleSheet::numberFormatId(const QString &code)
{
    // Unassigned numbers read as General too, so General is accepted for id 0 alone.
    for (long long id = 0; id <= 49; ++id)
        if (builtinFormat(id) == code && (id == 0 || code != u"General"))
            return int(id);
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node fmts = childInOrder(root, "numFmts", kStyleSheetOrder);
    // Custom formats are numbered from 164 up. With 164 and 170 present the new one gets 171; gaps
    // are not filled.
    long long highest = 163;
    for (pugi::xml_node f : fmts.children("numFmt")) {
        if (decodeText(f.attribute("formatCode").value()) == code)
            return int(intAttr(f, "numFmtId", 0));
        highest = std::max(highest, intAttr(f, "numFmtId", 0));
    }
    pugi::xml_node f = fmts.append_child("numFmt");
    f.append_attribute("numFmtId").set_value(formatInt(highest + 1).c_str());
    f.append_attribute("formatCode").set_value(encodeText(code).c_str());
    setAttr(fmts, "count", formatInt(static_cast<long long>(std::distance(fmts.children("numFmt").begin(),
                                                                          fmts.children("numFmt").end()))));
    m_modified = true;
    return int(highest + 1);
}

// Not kept in m_derived, whose key holds only integers; repeated calls still end at the same xf
// through findOrAdd.
int StyleSheet::withNumberFormat(int xf, const QString &code)
{
    xf = validXf(xf);
    if (numberFormat(xf) == code)
        return xf;
    const int id = numberFormatId(code);
    pugi::xml_document scratch;
    pugi::xml_node x = scratch.append_copy(m_xfs[size_t(xf)]);
    setAttr(x, "numFmtId", formatInt(id));
    setAttr(x, "applyNumberFormat", "1");
    return findOrAdd(m_xfsNode, m_xfs, m_xfKeys, x);
}

bool StyleSheet::isBold(int xf) const
{
    return flagOn(font(xf).child("b"));
}

bool StyleSheet::isItalic(int xf) const
{
    return flagOn(font(xf).child("i"));
}

bool StyleSheet::isWrapped(int xf) const
{
    return boolAttr(m_xfs[size_t(validXf(xf))].child("alignment"), "wrapText");
}

int StyleSheet::indent(int xf) const
{
    return int(intAttr(m_xfs[size_t(validXf(xf))].child("alignment"), "indent", 0));
}

double StyleSheet::fontSize(int xf) const
{
    // A missing or unreadable size counts as 11 points.
    return parseNumber(font(xf).child("sz").attribute("val").value()).value_or(11.0);
}

QString StyleSheet::numberFormat(int xf) const
{
    const long long id = intAttr(m_xfs[size_t(validXf(xf))], "numFmtId", 0);
    pugi::xml_node fmts = m_doc.document_element().child("numFmts");
    // Definitions in the file come before the built-in table. The fallback -1 keeps an entry
    // without a number from matching id 0.
    for (pugi::xml_node f : fmts.children("numFmt"))
        if (intAttr(f, "numFmtId", -1) == id)
            return decodeText(f.attribute("formatCode").value());
    return builtinFormat(id);
}

BorderLine StyleSheet::border(int xf, Edge edge) const
{
    pugi::xml_node b = borderNode(xf);
    pugi::xml_node n = b.child(edgeName(edge));
    if (!n && edge == Edge::Left)
        n = b.child("start");
    if (!n && edge == Edge::Right)
        n = b.child("end");
    std::string_view style = n.attribute("style").value();
    if (style.empty() || style == "none")
        return BorderLine::None;
    if (style == "thin")
        return BorderLine::Thin;
    if (style == "medium")
        return BorderLine::Medium;
    if (style == "thick")
        return BorderLine::Thick;
    // Any other style, such as dashed. Passing this value back to withBorders leaves the line
    // unchanged.
    return BorderLine::Other;
}

} // namespace platform::xlsx

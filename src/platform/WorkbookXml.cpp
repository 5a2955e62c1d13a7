/*
 * Converts between the bytes of a workbook part, its XML tree and the plain values stored in it.
 * parseXml and saveXml handle whole parts; encodeText and decodeText do the same for strings,
 * whose _xHHHH_ sequences have a special meaning. Numbers go through to_chars and from_chars,
 * which ignore the locale, so the decimal sign is a point on every system. childInOrder and
 * canonicalKey support editing: one places an element where the schema allows it, the other gives
 * equal elements equal text. The functions keep no state between calls.
 */
#include "platform/WorkbookXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::xlsx {

namespace {

// pugixml delivers the output in pieces, so each call appends. The array is not owned and must
// outlive the writer.
struct ByteArrayWriter : pugi::xml_writer
{
    QByteArray *out;
    explicit ByteArrayWriter(QByteArray *o) : out(o) {}
    void write(const void *data, size_t size) override
    {
        out->append(static_cast<const char *>(data), qsizetype(size));
    }
};

constexpr int kMaxCellText = 32767;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_x" followed by four hex digits and "_" at p.
bool isEscapeAt(const char *p, const char *end)
{
    // The length is tested first, so the seven characters are read only when they are all there.
    return end - p >= 7 && p[0] == '_' && p[1] == 'x' && isHex(p[2]) && isHex(p[3]) && isHex(p[4])
           && isHex(p[5]) && p[6] == '_';
}

} // namespace

bool parseXml(const QByteArray &bytes, pugi::xml_document &doc, const std::string &partName,
              QString *error)
{
    // Whitespace is kept when it is the whole content of an element, so a text of a single space
    // survives, while indentation between elements is dropped.
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result res = doc.load_buffer(bytes.constData(), size_t(bytes.size()), flags,
                                                 pugi::encoding_utf8);
    if (!res) {
        if (error)
            *error = QStringLiteral("повреждена часть книги %1: %2")
                         .arg(QString::fromStdString(partName), QString::fromUtf8(res.description()));
        return false;
    }
    if (!doc.document_element()) {
        if (error)
            *error = QStringLiteral("пуста часть книги %1").arg(QString::fromStdString(partName));
        return false;
    }
    return true;
}

QByteArray saveXml(const pugi::xml_document &doc)
{
    QByteArray out;
    out.reserve(4096);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    ByteArrayWriter w(&out);
    // Declarations are never parsed into the tree, so none is written twice.
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

// Gives the shortest text that reads back as the same double, so 0.1 becomes "0.1" and not a long
// row of digits.
std::string formatNumber(double v)
{
    if (v == 0)
        return "0"; // also for -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The whole text must be one finite number: " +2.5 " gives 2.5, while "1,5", "3 kg" and an empty
// text give nullopt. Blanks and the plus are taken off by hand because from_chars accepts neither.
std::optional<double> parseNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also understands "inf" and "nan"; isfinite turns them away.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Stricter than parseNumber: blanks or a leading plus make it fail, as does a value too large for
// long long.
std::optional<long long> parseInt(std::string_view text)
{
    long long v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::string formatInt(long long v)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Makes a text fit for a cell: line breaks become a single \n, characters XML can't carry and
// other control characters go, and the length is limited. Lengths count UTF-16 units, so a
// character outside the basic plane takes two.
QString cleanText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // "\r\n" and a lone "\r" both become one "\n".
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            continue;
        }
        if (c == u'\n' || c == u'\t') {
            out.append(QChar(c));
            continue;
        }
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xfffe || c == 0xffff)
            continue;
        // A surrogate is kept only as part of a pair; a lone half has no valid UTF-8 form.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out.append(QChar(c));
                out.append(text.at(++i));
            }
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        out.append(QChar(c));
    }
    if (out.size() > kMaxCellText) {
        qsizetype cut = kMaxCellText;
        // out.at(cut) is the first unit to be dropped. If it is the second half of a pair, the
        // first half would be left alone at the end, so the cut moves back by one.
        if (QChar::isLowSurrogate(out.at(cut).unicode()))
            --cut;
        out.truncate(cut);
    }
    return out;
}

// A text that happens to look like an escape has to be protected: "_x0041_" is written as
// "_x005F_x0041_", which decodeText turns back into "_x0041_" and not into "A".
std::string encodeText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    out.reserve(size_t(utf8.size()));
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    for (; p < end; ++p) {
        if (isEscapeAt(p, end))
            out += "_x005F_"; // the underscore itself, escaped, so the rest reads literally
        else
            out += *p;
    }
    return out;
}

QString decodeText(const char *text)
{
    const size_t len = std::strlen(text);
    // Most texts hold no escape and skip the byte-by-byte pass.
    if (!std::strstr(text, "_x"))
        return QString::fromUtf8(text, qsizetype(len));
    std::string out;
    out.reserve(len);
    const char *p = text;
    const char *end = text + len;
    while (p < end) {
        if (isEscapeAt(p, end)) {
            unsigned code = 0;
            std::from_chars(p + 2, p + 6, code, 16);
            char32_t ch = code;
            QByteArray enc = QString::fromUcs4(&ch, 1).toUtf8();
            out.append(enc.constData(), size_t(enc.size()));
            // Goes on behind the escape, so an underscore just decoded can't start another one.
            p += 7;
        } else {
            out += *p++;
        }
    }
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

void setAttr(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

// The fallback serves a missing attribute and an unreadable one alike. A null node has no
// attributes, so callers may pass the result of child() unchecked.
long long intAttr(pugi::xml_node node, const char *name, long long fallback)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    return parseInt(a.value()).value_or(fallback);
}

// The fallback applies only when the attribute is missing; one with an unknown value counts as
// false.
bool boolAttr(pugi::xml_node node, const char *name, bool fallback)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    std::string_view v = a.value();
    return v == "1" || v == "true" || v == "on";
}

// Changes the tree when the child is missing, so it is not for mere lookups. With alignment,
// protection, extLst as the order, a new alignment goes in front of an existing protection.
pugi::xml_node childInOrder(pugi::xml_node parent, const char *name,
                            std::initializer_list<const char *> order)
{
    if (pugi::xml_node existing = parent.child(name))
        return existing;
    auto rank = [&](const char *n) -> int {
        int i = 0;
        for (const char *o : order) {
            if (std::strcmp(o, n) == 0)
                return i;
            ++i;
        }
        return -1;
    };
    const int mine = rank(name);
    // Before the first child that the schema puts after us (unknown children count as after).
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        // An equal rank can't occur here, since an existing child of that name was returned above.
        int r = rank(c.name());
        if (r < 0 || r > mine)
            return parent.insert_child_before(name, c);
    }
    return parent.append_child(name);
}

// Two elements get the same key when names, attributes, texts and the order of children agree; the
// order of attributes doesn't matter. A font holding sz with val 11 gives <font><sz val=11></></>.
// The key is for comparison only and is not XML.
std::string canonicalKey(pugi::xml_node node)
{
    std::string key;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        key += '"';
        key += node.value();
        key += '"';
        return key;
    }
    key += '<';
    key += node.name();
    std::vector<std::pair<std::string_view, std::string_view>> attrs;
    for (pugi::xml_attribute a : node.attributes())
        attrs.emplace_back(a.name(), a.value());
    // Sorted, because files may write the same attributes in a different order.
    std::sort(attrs.begin(), attrs.end());
    for (auto &[n, v] : attrs) {
        key += ' ';
        key += n;
        key += '=';
        key += v;
    }
    key += '>';
    for (pugi::xml_node c : node.children())
        key += canonicalKey(c);
    key += "</>";
    return key;
}

} // namespace platform::xlsx

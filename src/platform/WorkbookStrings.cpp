/*
 * Keeps the workbook's shared string table as an XML tree with two lookups: position to item, and
 * plain text to position. Cells refer to strings by position, so items are only appended and
 * existing positions hold. The lookups are built by index, which must run on a loaded tree before
 * text or add.
 */
#include "platform/WorkbookStrings.h"

#include "platform/WorkbookXml.h"

#include <cctype>
#include <cstring>

namespace platform::xlsx {

void SharedStrings::create()
{
    m_doc.reset();
    pugi::xml_node root = m_doc.append_child("sst");
    root.append_attribute("xmlns").set_value("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    root.append_attribute("count").set_value("0");
    root.append_attribute("uniqueCount").set_value("0");
    present = true;
    modified = true;
    // The reset made the old node handles invalid, so the lookups are rebuilt.
    index();
}

bool SharedStrings::index()
{
    m_items.clear();
    m_plain.clear();
    pugi::xml_node root = m_doc.document_element();
    if (std::strcmp(root.name(), "sst") != 0)
        return false;
    for (pugi::xml_node si : root.children("si")) {
        const int idx = int(m_items.size());
        m_items.push_back(si);
        pugi::xml_node t = si.child("t");
        // Only items with a single t and no formatted runs may be reused for plain text; of equal
        // texts the first position wins.
        if (t && !si.child("r") && !t.next_sibling("t"))
            m_plain.emplace(t.text().get(), idx);
    }
    return true;
}

// Joins the text of formatted runs and skips other children, such as phonetic hints. An index out
// of range gives a null string.
QString SharedStrings::text(long long idx) const
{
    if (idx < 0 || idx >= static_cast<long long>(m_items.size()))
        return QString();
    QString out;
    for (pugi::xml_node n : m_items[size_t(idx)].children()) {
        if (std::strcmp(n.name(), "t") == 0)
            out += decodeText(n.text().get());
        else if (std::strcmp(n.name(), "r") == 0)
            out += decodeText(n.child("t").text().get());
    }
    return out;
}

int SharedStrings::add(const std::string &encoded)
{
    if (auto it = m_plain.find(encoded); it != m_plain.end())
        return it->second;
    pugi::xml_node si = m_doc.document_element().append_child("si");
    pugi::xml_node t = si.append_child("t");
    const bool edgeSpace = !encoded.empty()
                           && (std::isspace(static_cast<unsigned char>(encoded.front()))
                               || std::isspace(static_cast<unsigned char>(encoded.back())));
    // Without this mark a reader may trim or fold the white space.
    if (edgeSpace || encoded.find('\n') != std::string::npos)
        t.append_attribute("xml:space").set_value("preserve");
    t.text().set(encoded.c_str());
    const int idx = int(m_items.size());
    m_items.push_back(si);
    m_plain.emplace(encoded, idx);
    modified = true;
    return idx;
}

} // namespace platform::xlsx

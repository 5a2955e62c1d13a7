#pragma once
// The shared-strings part: texts of the cells, each kept once.

#include <QString>

#include <pugixml.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace platform::xlsx {

class SharedStrings
{
public:
    std::string part;
    bool present = false; // the package has the part
    bool modified = false;

    pugi::xml_document &doc() { return m_doc; }
    // An empty part, for a package that had none.
    void create();
    // Indexes the parsed part; false when it is not a string table.
    bool index();

    int size() const { return int(m_items.size()); }
    QString text(long long index) const;
    // Index of the text (encoded for the XML), added when new.
    int add(const std::string &encoded);

private:
    pugi::xml_document m_doc;
    std::vector<pugi::xml_node> m_items;
    std::unordered_map<std::string, int> m_plain; // text -> index, for items without runs
};

} // namespace platform::xlsx

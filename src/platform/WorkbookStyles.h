#pragma once
// The styles part of a workbook: cell formats (xf), fonts and borders. A changed format is
// derived from the cell's own one, so its number format, alignment and fill stay, and is
// looked up among the existing records before a new one is added.

#include "platform/Workbook.h"

#include <pugixml.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform::xlsx {

class StyleSheet
{
public:
    // Takes the parsed part; with no styles part in the package call createDefault().
    bool load(QString *error);
    void createDefault();

    pugi::xml_document &doc() { return m_doc; }
    bool isModified() const { return m_modified; }

    int xfCount() const { return int(m_xfs.size()); }
    int validXf(long long s) const { return s >= 0 && s < xfCount() ? int(s) : 0; }

    // Derived formats (indexes into cellXfs).
    int withFont(int xf, std::optional<bool> bold, std::optional<bool> italic);
    // Edges in the order left, top, bottom, right; nullopt leaves an edge as it is.
    int withBorders(int xf, const std::array<std::optional<BorderLine>, 4> &edges);
    int withWrap(int xf, bool on = true);
    // A number format by its code ("0.000"); a built-in one keeps its number.
    int withNumberFormat(int xf, const QString &code);
    // Horizontal alignment ("left", "center", "right"; empty: the general one).
    int withHorizontal(int xf, const char *horizontal);

    bool isBold(int xf) const;
    bool isItalic(int xf) const;
    bool isWrapped(int xf) const;
    double fontSize(int xf) const;
    int indent(int xf) const;
    QString numberFormat(int xf) const;
    BorderLine border(int xf, Edge edge) const;

private:
    bool index(QString *error);
    pugi::xml_node font(int xf) const;
    int numberFormatId(const QString &code);
    // The format xf with its alignment element changed by `change`; cached by (operation, arg).
    template<typename F>
    int withAlignment(int xf, int operation, int argument, F change);
    pugi::xml_node borderNode(int xf) const;
    // Index of an element equal to candidate in container (appended when missing).
    int findOrAdd(pugi::xml_node container, std::vector<pugi::xml_node> &items,
                  std::unordered_map<std::string, int> &keys, pugi::xml_node candidate);

    pugi::xml_document m_doc;
    pugi::xml_node m_fontsNode, m_bordersNode, m_xfsNode;
    std::vector<pugi::xml_node> m_fonts, m_borders, m_xfs;
    std::unordered_map<std::string, int> m_fontKeys, m_borderKeys, m_xfKeys;
    std::map<std::tuple<int, int, int>, int> m_derived; // (xf, operation, argument) -> xf
    bool m_modified = false;
};

} // namespace platform::xlsx

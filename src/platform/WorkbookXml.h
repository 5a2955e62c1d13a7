#pragma once
// XML, number and text helpers of the workbook layer. Numbers never go through the C library
// (the process runs with a Russian LC_NUMERIC) nor through pugixml's numeric accessors.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform::xlsx {

// Parses a part with whitespace-only text kept; false with a message naming the part.
bool parseXml(const QByteArray &bytes, pugi::xml_document &doc, const std::string &partName,
              QString *error);
// Serialises with exactly one standard XML declaration.
QByteArray saveXml(const pugi::xml_document &doc);

// Shortest text that reads back to the same double, with a decimal point.
std::string formatNumber(double v);
std::optional<double> parseNumber(std::string_view text);
std::optional<long long> parseInt(std::string_view text);
std::string formatInt(long long v);

// Text as a cell may hold it: control characters removed, line ends as "\n", at most the
// length a cell keeps.
QString cleanText(const QString &text);
// Cell text for the XML: UTF-8 with the "_xHHHH_" escape applied to literal look-alikes.
std::string encodeText(const QString &text);
// The reverse of encodeText, also decoding escaped characters other writers produce.
QString decodeText(const char *text);

// Sets (or adds) an attribute.
void setAttr(pugi::xml_node node, const char *name, const char *value);
inline void setAttr(pugi::xml_node node, const char *name, const std::string &value)
{
    setAttr(node, name, value.c_str());
}
// An attribute read as an integer; fallback when absent or not a number.
long long intAttr(pugi::xml_node node, const char *name, long long fallback = 0);
// An attribute as a truth value ("1", "true"); fallback when absent.
bool boolAttr(pugi::xml_node node, const char *name, bool fallback = false);

// Inserts a child named `name` among the children of parent so that the order of `order`
// (the element names of the schema's sequence) is kept. Returns the existing child if any.
pugi::xml_node childInOrder(pugi::xml_node parent, const char *name,
                            std::initializer_list<const char *> order);

// Canonical text of an element (attributes sorted), for finding equal style records.
std::string canonicalKey(pugi::xml_node node);

} // namespace platform::xlsx

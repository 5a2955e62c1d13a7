#pragma once
// The parts of a workbook package and their bookkeeping: content types, relationships, the
// workbook part, its sheets, styles and shared strings. A template becomes a workbook here.

#include "platform/WorkbookSheet.h"
#include "platform/WorkbookStrings.h"
#include "platform/WorkbookStyles.h"
#include "platform/WorkbookZip.h"

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::xlsx {

// Formula or reference text with every reference to sheet oldName (quoted or not, any case)
// made a reference to newName; string constants stay.
QString replaceSheetRefs(const QString &text, const QString &oldName, const QString &newName);

class Package
{
public:
    bool load(std::vector<workbookzip::Entry> &&entries, QString *error);
    // The package with every change; parts nobody touched are the template's bytes.
    bool build(QByteArray *out, QString *error);

    std::vector<std::unique_ptr<Sheet>> sheets; // in workbook order
    int firstSheet = -1;                        // the worksheet the workbook opens on
    StyleSheet styles;
    SharedStrings sst;

    pugi::xml_node workbookRoot() { return m_book.doc.document_element(); }
    // Adds the shared-strings part to a package that has none.
    void ensureSharedStrings();

    // The definedNames element of the workbook, added when missing.
    pugi::xml_node definedNames();
    // Appends a copy of worksheet `index` named `name` (checked by the caller): its cells,
    // formats, merged areas and page set-up, the parts it refers to (printer settings,
    // drawings, comments) and the defined names that refer to it, as names of the copy.
    // Refused for a sheet with parts a copy cannot share or repeat (tables, pivot tables).
    bool copySheet(int index, const QString &name, QString *error);
    // Renames sheet `index`; defined names that refer to it follow.
    void renameSheet(int index, const QString &name);

private:
    struct XmlPart
    {
        std::string name;
        pugi::xml_document doc;
        bool dirty = false;
    };

    const QByteArray *data(const std::string &part) const;
    bool parsePart(const std::string &part, pugi::xml_document &doc, QString *error) const;
    pugi::xml_node override(const std::string &part);
    void addOverride(const std::string &part, const char *contentType);
    // The new relationship's Id.
    std::string addRelationship(const char *kind, const std::string &part);
    bool partExists(const std::string &part) const;
    // A part name beside `part` that no part of the package has.
    std::string freePartName(const std::string &part) const;
    // A copy of `part` (and of its own relationships) under a free name; the copy's name.
    std::string copyPart(const std::string &part);

    std::vector<workbookzip::Entry> m_entries;
    std::unordered_map<std::string, size_t> m_byName; // lower-case part name -> entry
    std::set<std::string> m_deleted;                  // lower-case part names
    std::vector<std::string> m_added;                 // parts the template lacked
    std::vector<workbookzip::Entry> m_copies;         // parts copied with a copied sheet
    XmlPart m_types, m_book, m_bookRels;
    std::string m_stylesPart;
    bool m_stylesAdded = false;
};

} // namespace platform::xlsx

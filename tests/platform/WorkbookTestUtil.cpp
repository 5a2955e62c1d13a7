/*
 * Builds workbook packages for tests and takes them apart again. One in-memory map of part names
 * to XML feeds both the zipped template and the lookup of a single part, so a test can compare a
 * processed package with the text it started from. Reading goes the other way: a file on disk
 * becomes a map of raw bytes, a named part of that map becomes a pugixml document, and a parsed
 * worksheet can then be checked for ordering and addressing faults, which come back as text for
 * the assertion to print.
 */
#include "WorkbookTestUtil.h"

#include "platform/WorkbookAddress.h"
#include "platform/WorkbookTemplates.h"

#include <QFile>

#include <charconv>
#include <cstring>
#include <vector>

namespace wbtest {

namespace {

// Parts refer to each other by name, relationship id and style index, so an edit to one usually
// needs a matching edit elsewhere. In sheet1 the second row and its cells carry no r, so their
// places (A2, B2) follow from position alone; row 4 stands before row 3, and D4 before A4. B1
// holds the shared formula that B2 and B3 refer to through si="0". The two worksheet targets
// differ on purpose of coverage: one is relative, the other starts at the package root.
const std::map<std::string, std::string> &handMadeParts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The map sorts names by byte, which puts [Content_Types].xml first, then _rels/.rels,
    // then the xl/ parts.
    static const std::map<std::string, std::string> parts = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Карточка" sheetId="1" r:id="rId1"/><sheet name="Справка" sheetId="2" r:id="rId2"/></sheets><definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">'Карточка'!$A$1:$D$10</definedName></definedNames><calcPr calcId="124519"/></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><i/><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left/><right/><top/><bottom style="thin"><color indexed="64"/></bottom><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1" applyAlignment="1"><alignment horizontal="center"/></xf><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:D4"/><sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="20" customWidth="1"/><col min="3" max="3" width="9.5" style="1" customWidth="1"/></cols><sheetData><row r="1" spans="1:3"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2</f><v>2</v></c><c r="C1" s="2" t="str"><f>"x"&amp;A1</f><v>x1</v></c></row><row spans="1:3"><c><v>2</v></c><c><f t="shared" si="0"/><v>4</v></c></row><row r="4"><c r="D4" s="1"><v>7</v></c><c r="A4" t="inlineStr"><is><t>встроенный</t></is></c></row><row r="3"><c r="A3"><v>3</v></c><c r="B3"><f t="shared" si="0"/><v>6</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A6:B6"/></mergeCells><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><pageSetup paperSize="9" orientation="landscape"/></worksheet>)"},
        {"xl/worksheets/sheet2.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Справка</t></is></c></row></sheetData><mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells></worksheet>)"},
        {"xl/calcChain.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B1" i="1"/><c r="B2"/><c r="B3"/><c r="C1"/></calcChain>)"},
    };
    return parts;
}

} // namespace

// An unreadable file and a file that is not a package both give an empty map, and the error text
// is dropped, so a caller that needs to tell them apart must check the file itself.
std::map<std::string, QByteArray> readParts(const QString &path)
{
    std::map<std::string, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    std::vector<platform::workbookzip::Entry> entries;
    QString error;
    if (!platform::workbookzip::readZip(f.readAll(), &entries, &error))
        return out;
    // If two entries share a name, the later one replaces the earlier, so duplicates don't show in
    // the result.
    for (auto &e : entries)
        out[e.name] = e.data;
    return out;
}

bool parsePart(const std::map<std::string, QByteArray> &parts, const std::string &name, pugi::xml_document &doc)
{
    // Matters when the part is missing: the early return below would otherwise leave a reused doc
    // holding the previous part.
    doc.reset();
    auto it = parts.find(name);
    if (it == parts.end())
        return false;
    // load_buffer copies the bytes, so doc may outlive the parts map. The extra flag keeps a
    // whitespace-only text when it is the sole child of its element, as in a cell text of one
    // space, which parse_default alone would drop; indentation between elements is still
    // discarded.
    return bool(doc.load_buffer(it->second.constData(), size_t(it->second.size()),
                                pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8));
}

QByteArray handMadeTemplate()
{
    std::vector<platform::workbookzip::Entry> entries;
    // Entries follow the map's sorted order. The size is counted in UTF-8 bytes, not characters,
    // which matters for the Cyrillic sheet names.
    for (auto &[name, xml] : handMadeParts())
        entries.push_back({name, QByteArray(xml.data(), qsizetype(xml.size()))});
    QByteArray out;
    QString error;
    platform::workbookzip::writeZip(entries, &out, &error);
    return out;
}

// Returns a copy; a name that is not in the map throws std::out_of_range, so a mistyped name fails
// the test instead of giving empty text.
std::string handMadePart(const std::string &name)
{
    return handMadeParts().at(name);
}

// The one name both selects the template and becomes the file name. The path is usable only while
// dir lives, since QTemporaryDir removes its folder when destroyed by default.
QString defaultTemplateIn(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    platform::writeDefaultTemplate(name, path);
    return path;
}

// Faults are collected rather than stopping at the first, each ending in "; " so they can be
// joined. Only a missing sheetData ends the check early, and an empty document ends there too,
// because pugixml lets child() be called on a null node.
std::string sheetFaults(const pugi::xml_document &sheet)
{
    std::string faults;
    pugi::xml_node data = sheet.document_element().child("sheetData");
    if (!data)
        return "no sheetData; ";
    int prevRow = 0;
    for (pugi::xml_node row : data.children()) {
        if (std::strcmp(row.name(), "row") != 0) {
            faults += "not a row in sheetData; ";
            continue;
        }
        const char *r = row.attribute("r").value();
        int rowNo = 0;
        // With an empty r nothing is converted and rowNo stays 0, so such a row is reported twice:
        // as lacking r and as out of order.
        std::from_chars(r, r + std::strlen(r), rowNo);
        if (!*r)
            faults += "row without r; ";
        if (rowNo <= prevRow)
            faults += "rows out of order at " + std::string(r) + "; ";
        // Each row is compared with the one just before it, not with the highest so far. The
        // hand-made sheet1 gives 1, 0, 4, 3: the 0 and the 3 are reported, while the 4 passes
        // because it follows 0.
        prevRow = rowNo;
        int prevCol = 0;
        for (pugi::xml_node c : row.children("c")) {
            int cr = 0, cc = 0;
            if (!platform::parseCellAddress(std::string_view(c.attribute("r").value()), &cr, &cc)) {
                faults += "cell without r in row " + std::string(r) + "; ";
                continue;
            }
            if (cr != rowNo)
                faults += std::string("cell ") + c.attribute("r").value() + " in row " + r + "; ";
            // Equal columns count as a fault too, so a repeated address is caught. A cell whose
            // address can't be parsed was skipped above and leaves prevCol unchanged.
            if (cc <= prevCol)
                faults += std::string("cells out of order at ") + c.attribute("r").value() + "; ";
            prevCol = cc;
            // Children in schema order: f, v, is.
            int rank = 0;
            for (pugi::xml_node k : c.children()) {
                // Any other child ranks 4 and so must come last. A v followed by an f gives 2 then
                // 1 and is reported; two children of the same rank pass.
                const int kr = std::strcmp(k.name(), "f") == 0 ? 1 : std::strcmp(k.name(), "v") == 0 ? 2
                               : std::strcmp(k.name(), "is") == 0 ? 3 : 4;
                if (kr < rank)
                    faults += std::string("children out of order in ") + c.attribute("r").value() + "; ";
                rank = kr;
            }
        }
    }
    return faults;
}

} // namespace wbtest

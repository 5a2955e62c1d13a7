/*
 * Holds an OOXML workbook as its list of zip entries and changes only the parts that have to
 * change. load() indexes the entries, follows the relationships from the package to the workbook
 * and from there to sheets, styles and shared strings, and must succeed before the other methods
 * are used. Edits go to the parsed XML and are marked by dirty or modified flags, while new parts
 * are noted in m_added (content made later) or m_copies (content fixed at once). build() then
 * writes the old entries, with changed ones swapped in, followed by the new ones. Part names are
 * compared in lower case throughout.
 */
#include "platform/WorkbookPackage.h"

#include "platform/WorkbookXml.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace platform::xlsx {

namespace {

// load() compares the workbook part's declared type with the first two: the template type is
// turned into the sheet type, and a type that is neither, such as a macro-enabled one, is refused.
const char kCtSheetMain[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char kCtTemplateMain[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
const char kCtSharedStrings[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char kCtStyles[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char kRelTypeBase[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The children of the workbook element form a sequence in the schema, so a new definedNames or
// calcPr cannot simply be appended; childInOrder() gets this list for the purpose.
const std::initializer_list<const char *> kWorkbookOrder = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize",
    "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
    "fileRecoveryPr", "webPublishObjects", "extLst"};

// Package part names match without regard to ASCII case. Keys of m_byName, m_deleted and the
// replaced map in build() are all made with this, and a lookup with a raw name could miss.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The slash is kept, so a file name can be appended directly: "xl/workbook.xml" gives "xl/", and a
// part at the root gives an empty string.
std::string dirOf(const std::string &part)
{
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/worksheets/sheet1.xml" has its relationships in "xl/worksheets/_rels/sheet1.xml.rels".
std::string relsPathOf(const std::string &part)
{
    size_t slash = part.rfind('/');
    std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return dirOf(part) + "_rels/" + file + ".rels";
}

// A relationship target as a part name (no leading '/').
std::string resolveTarget(const std::string &baseDir, std::string_view target)
{
    // A target with a leading '/' counts from the package root and ignores baseDir. Otherwise
    // "xl/worksheets/" with "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml".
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
            // A ".." with nothing left to go up from is dropped, so the result never begins above
            // the package root.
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

// Only the last segment of the type URI is compared, which makes the transitional and strict forms
// equal. The view points into the given string and lives no longer than it.
std::string_view relKind(const char *type)
{
    std::string_view t = type;
    size_t slash = t.rfind('/');
    return slash == std::string_view::npos ? t : t.substr(slash + 1);
}

// The r:id of an element, whatever prefix the relationships namespace has.
const char *relId(pugi::xml_node node)
{
    // The size test demands a prefix before ":id", and the colon keeps sheetId from matching. An
    // element without such an attribute gives "", which load() then finds in no relationship.
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view n = a.name();
        if (n.size() > 3 && n.substr(n.size() - 3) == ":id")
            return a.value();
    }
    return "";
}

bool failWith(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

// Looks only among the entries read from the file, not in m_added or m_copies. The pointer leads
// into m_entries, which load() fills, and is null for an unknown part.
const QByteArray *Package::data(const std::string &part) const
{
    auto it = m_byName.find(lower(part));
    return it == m_byName.end() ? nullptr : &m_entries[it->second].data;
}

bool Package::parsePart(const std::string &part, pugi::xml_document &doc, QString *error) const
{
    const QByteArray *bytes = data(part);
    if (!bytes)
        return failWith(error, QStringLiteral("в книге нет части %1").arg(QString::fromStdString(part)));
    return parseXml(*bytes, doc, part, error);
}

// Part names in the content types begin with '/', entry names do not, hence the added slash. The
// node is empty when the part has no Override of its own and relies on the default for its
// extension.
pugi::xml_node Package::override(const std::string &part)
{
    const std::string want = "/" + lower(part);
    for (pugi::xml_node o : m_types.doc.document_element().children("Override"))
        if (lower(o.attribute("PartName").value()) == want)
            return o;
    return {};
}

void Package::addOverride(const std::string &part, const char *contentType)
{
    // An existing element is reused, so that a part never gets a second Override from here.
    pugi::xml_node o = override(part);
    if (!o) {
        o = m_types.doc.document_element().append_child("Override");
        o.append_attribute("PartName").set_value(("/" + part).c_str());
        o.append_attribute("ContentType");
    }
    o.attribute("ContentType").set_value(contentType);
    m_types.dirty = true;
}

// Links a part to the workbook and returns the new id, which a sheet entry must then carry.
std::string Package::addRelationship(const char *kind, const std::string &part)
{
    pugi::xml_node root = m_bookRels.doc.document_element();
    std::set<std::string> ids;
    for (pugi::xml_node r : root.children("Relationship"))
        ids.insert(r.attribute("Id").value());
    std::string id;
    // Counting starts after the number of ids and skips those in use: rId1, rId2 and rId5 give
    // rId4 first, and the next call tries rId5 and settles on rId6 if nothing else was added.
    for (int n = int(ids.size()) + 1;; ++n) {
        id = "rId" + formatInt(n);
        if (!ids.count(id))
            break;
    }
    // Targets are relative to the workbook part's folder.
    const std::string base = dirOf(m_book.name);
    // With the workbook in "xl/", "xl/worksheets/sheet4.xml" is written as
    // "worksheets/sheet4.xml"; a part outside that folder gets an absolute target with a leading
    // '/'.
    std::string target = part.compare(0, base.size(), base) == 0 ? part.substr(base.size()) : "/" + part;
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id").set_value(id.c_str());
    r.append_attribute("Type").set_value((std::string(kRelTypeBase) + kind).c_str());
    r.append_attribute("Target").set_value(target.c_str());
    m_bookRels.dirty = true;
    return id;
}

// A name can be taken in three places: by a loaded entry that is not deleted, by a part still to
// be written, or by a finished copy.
bool Package::partExists(const std::string &part) const
{
    const std::string key = lower(part);
    if (m_byName.count(key) && !m_deleted.count(key))
        return true;
    for (const std::string &a : m_added)
        if (lower(a) == key)
            return true;
    for (const workbookzip::Entry &e : m_copies)
        if (lower(e.name) == key)
            return true;
    return false;
}

// The name is not reserved. The caller has to enter it in m_added or m_copies before asking again,
// or the same name comes back.
std::string Package::freePartName(const std::string &part) const
{
    const size_t slash = part.rfind('/');
    const size_t dot = part.rfind('.');
    // A dot counts as the start of the extension only after the last slash, so a dot in a folder
    // name does not cut the path there.
    const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : part.size();
    std::string stem = part.substr(0, cut);
    const std::string ext = part.substr(cut);
    // sheet1.xml -> sheet2.xml, sheet3.xml, ...: the digits at the end of the stem count up.
    size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9')
        --digits;
    const std::string base = stem.substr(0, digits);
    // The search begins at 2 whatever number the original has: for "sheet7.xml" the first
    // candidate is "sheet2.xml", and for "sheet.xml" likewise.
    for (long long n = 2;; ++n) {
        const std::string candidate = base + formatInt(n) + ext;
        if (!partExists(candidate))
            return candidate;
    }
}

// Repeats a part under a free name in the same folder and returns that name. Its relationships are
// copied word for word; being in the same folder, relative targets still lead to the same parts,
// so pictures of a drawing are shared and not repeated.
std::string Package::copyPart(const std::string &part)
{
    const std::string name = freePartName(part);
    const QByteArray *bytes = data(part);
    m_copies.push_back({name, bytes ? *bytes : QByteArray()});
    // Without an Override the original is typed by its extension, and the copy keeps that
    // extension, so nothing has to be added for it.
    if (pugi::xml_node o = override(part))
        addOverride(name, o.attribute("ContentType").value());
    if (const QByteArray *rels = data(relsPathOf(part)))
        m_copies.push_back({relsPathOf(name), *rels});
    return name;
}

pugi::xml_node Package::definedNames()
{
    return childInOrder(workbookRoot(), "definedNames", kWorkbookOrder);
}

namespace {

// Quotes are put around every name, needed or not, which spares a test for special characters. An
// apostrophe inside is doubled: Q'1 becomes 'Q''1'.
QString quotedSheet(const QString &name)
{
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

} // namespace

// Rewrites references to one sheet in a formula or defined name and copies everything else
// unchanged, so callers can compare the result with the input to learn whether the sheet was
// mentioned. A sheet name counts only with '!' right after it and is compared without regard to
// case.
QString replaceSheetRefs(const QString &text, const QString &oldName, const QString &newName)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'"') { // a string constant is copied as it stands
            qsizetype j = i + 1;
            // Stops on a quote that is not followed by another one; a doubled quote is stepped
            // over as a pair. Without a closing quote the rest of the text is copied.
            while (j < text.size() && !(text.at(j) == u'"' && (j + 1 >= text.size() || text.at(j + 1) != u'"')))
                j += text.at(j) == u'"' ? 2 : 1;
            out += text.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == u'\'') {
            qsizetype j = i + 1;
            QString name;
            while (j < text.size()) {
                if (text.at(j) == u'\'') {
                    if (j + 1 < text.size() && text.at(j + 1) == u'\'') {
                        name += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += text.at(j++);
            }
            // The name was collected with doubled apostrophes reduced to one, so it compares
            // directly with oldName. Only the quoted part is consumed; the '!' is copied by the
            // next round.
            if (j + 1 < text.size() && text.at(j + 1) == u'!' && name.compare(oldName, Qt::CaseInsensitive) == 0) {
                out += quotedSheet(newName);
                i = j + 1;
                continue;
            }
            out += text.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // The whole run of name characters is taken before comparing, so a search for "Лист1"
        // leaves "Лист10!A1" and "МойЛист1!A1" alone.
        if (isNameChar(c) && (i == 0 || !isNameChar(text.at(i - 1)))) {
            qsizetype j = i;
            while (j < text.size() && isNameChar(text.at(j)))
                ++j;
            if (j < text.size() && text.at(j) == u'!' && text.mid(i, j - i).compare(oldName, Qt::CaseInsensitive) == 0) {
                out += quotedSheet(newName);
            } else {
                out += text.mid(i, j - i);
            }
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Appends a copy of a sheet, together with the parts it may own, to the end of the workbook. Being
// last, it moves no other sheet, so existing localSheetId values stay right. The index must be
// valid, and name is not checked against the other sheets here.
bool Package::copySheet(int index, const QString &name, QString *error)
{
    Sheet &src = *sheets[size_t(index)];
    // The parts the sheet refers to: repeated for the copy where a copy may have its own.
    const std::string srcRels = relsPathOf(src.part);
    QByteArray newRels;
    if (const QByteArray *rels = data(srcRels)) {
        pugi::xml_document doc;
        if (!parseXml(*rels, doc, srcRels, error))
            return false;
        const std::string dir = dirOf(src.part);
        for (pugi::xml_node r : doc.document_element().children("Relationship")) {
            // An external target, such as a web hyperlink, names no part; the relationship stays
            // in the copy as it is.
            if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
                continue;
            const std::string_view kind = relKind(r.attribute("Type").value());
            const std::string target = resolveTarget(dir, r.attribute("Target").value());
            if (kind == "drawing") {
                // A drawing may share its pictures, never its charts.
                pugi::xml_document drawingRels;
                // copyPart() goes one level deep, so a chart would end up shared by two drawings.
                // Any relationship of the drawing other than a picture or a hyperlink therefore
                // refuses the copy.
                if (const QByteArray *dr = data(relsPathOf(target)); dr && parseXml(*dr, drawingRels, target, nullptr))
                    for (pugi::xml_node d : drawingRels.document_element().children("Relationship"))
                        if (relKind(d.attribute("Type").value()) != "image"
                            && relKind(d.attribute("Type").value()) != "hyperlink")
                            return failWith(error, QStringLiteral("на листе «%1» есть диаграммы, лист нельзя повторить").arg(src.name));
            } else if (kind != "printerSettings" && kind != "vmlDrawing" && kind != "comments") {
                return failWith(error, QStringLiteral("на листе «%1» есть %2, лист нельзя повторить")
                                           .arg(src.name, QString::fromUtf8(kind.data(), qsizetype(kind.size()))));
            }
            // Only the file name in the target changes, since the copy lies in the original's
            // folder: "../drawings/drawing1.xml" becomes "../drawings/drawing2.xml" and stays
            // relative in the same way.
            const std::string copy = copyPart(target);
            std::string t = r.attribute("Target").value();
            const size_t slash = t.rfind('/');
            const size_t copySlash = copy.rfind('/');
            t = (slash == std::string::npos ? std::string() : t.substr(0, slash + 1))
                + (copySlash == std::string::npos ? copy : copy.substr(copySlash + 1));
            r.attribute("Target").set_value(t.c_str());
        }
        newRels = saveXml(doc);
    }

    // The new sheet is loaded from src.save(), not from the stored entry, so it starts from the
    // source as it stands now, with the changes made since loading.
    auto sheet = std::make_unique<Sheet>();
    sheet->name = name;
    sheet->part = freePartName(src.part);
    sheet->isWorksheet = true;
    if (!sheet->load(src.save(), error))
        return false;
    sheet->ownFormulas = src.ownFormulas;
    sheet->clearTabSelection();
    // Needed for the copy to be written at all: build() saves only modified sheets, and a name in
    // m_added without saved content is skipped.
    sheet->modified = true;
    m_added.push_back(sheet->part);
    if (!newRels.isEmpty())
        m_copies.push_back({relsPathOf(sheet->part), newRels});
    addOverride(sheet->part, "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    const std::string rid = addRelationship("worksheet", sheet->part);

    // Sheet ids need not be consecutive, so the new one is the highest plus one: 1 and 4 give 5.
    pugi::xml_node list = workbookRoot().child("sheets");
    long long sheetId = 0;
    for (pugi::xml_node sh : list.children("sheet"))
        sheetId = std::max(sheetId, intAttr(sh, "sheetId", 0));
    pugi::xml_node entry = list.append_child("sheet");
    entry.append_attribute("name").set_value(name.toUtf8().constData());
    entry.append_attribute("sheetId").set_value(formatInt(sheetId + 1).c_str());
    entry.append_attribute("r:id").set_value(rid.c_str());
    // The prefix of the relationships namespace the workbook part uses.
    for (pugi::xml_attribute a : workbookRoot().attributes()) {
        const std::string_view n = a.name();
        if (n.substr(0, 6) == "xmlns:" && std::string_view(a.value()).find("officeDocument/2006/relationships") != std::string_view::npos) {
            entry.remove_attribute("r:id");
            entry.append_attribute((std::string(n.substr(6)) + ":id").c_str()).set_value(rid.c_str());
        }
    }
    m_book.dirty = true;

    // Names of the sheet (print area, print titles, places the template marks) for the copy.
    const int newIndex = int(sheets.size());
    const std::string srcIdx = formatInt(index);
    pugi::xml_node names = workbookRoot().child("definedNames");
    // The nodes are gathered first because the copies are appended to the same parent, and a
    // direct walk would go on into them.
    std::vector<pugi::xml_node> originals;
    for (pugi::xml_node n : names.children("definedName"))
        originals.push_back(n);
    for (pugi::xml_node n : originals) {
        const pugi::xml_attribute local = n.attribute("localSheetId");
        const QString text = QString::fromUtf8(n.text().get());
        const QString moved = replaceSheetRefs(text, src.name, name);
        // A name local to a sheet is repeated only if that sheet is the source. A workbook-wide
        // name is repeated if its text mentions the source, and its copy becomes local to the new
        // sheet, as the same name cannot stand twice at workbook level.
        if (local ? srcIdx != local.value() : moved == text)
            continue;
        pugi::xml_node copy = names.append_copy(n);
        setAttr(copy, "localSheetId", formatInt(newIndex));
        copy.text().set(moved.toUtf8().constData());
    }
    sheets.push_back(std::move(sheet));
    return true;
}

// Changes the sheet's entry in the workbook and the defined names that refer to it. s.name is set
// last because replaceSheetRefs() needs the old name until then.
void Package::renameSheet(int index, const QString &name)
{
    Sheet &s = *sheets[size_t(index)];
    // The position among the sheet elements equals the index in sheets: load() adds one object per
    // element, and copySheet() appends to both.
    int i = 0;
    for (pugi::xml_node sh : workbookRoot().child("sheets").children("sheet"))
        if (i++ == index)
            setAttr(sh, "name", name.toUtf8().toStdString());
    for (pugi::xml_node n : workbookRoot().child("definedNames").children("definedName")) {
        const QString text = QString::fromUtf8(n.text().get());
        const QString moved = replaceSheetRefs(text, s.name, name);
        if (moved != text)
            n.text().set(moved.toUtf8().constData());
    }
    s.name = name;
    m_book.dirty = true;
}

// Gives a workbook without a string table an empty one and does nothing when there is one. A new
// part needs all three entries below: in m_added to be written, in the content types for its type,
// and in the relationships to be found.
void Package::ensureSharedStrings()
{
    if (sst.present)
        return;
    sst.part = dirOf(m_book.name) + "sharedStrings.xml";
    for (int n = 2; data(sst.part); ++n)
        sst.part = dirOf(m_book.name) + "sharedStrings" + formatInt(n) + ".xml";
    sst.create();
    m_added.push_back(sst.part);
    addOverride(sst.part, kCtSharedStrings);
    addRelationship("sharedStrings", sst.part);
}

// Reads the entries into the model. The steps depend on each other: content types and package
// relationships lead to the workbook part, its relationships to the sheets, styles and strings. On
// false the object is only partly filled and not fit for use.
bool Package::load(std::vector<workbookzip::Entry> &&entries, QString *error)
{
    m_entries = std::move(entries);
    // If two entries differ only in case, the later one is the one found by name.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_byName[lower(m_entries[i].name)] = i;

    m_types.name = "[Content_Types].xml";
    if (!parsePart(m_types.name, m_types.doc, error))
        return false;

    // The workbook part is named by the package relationships.
    pugi::xml_document rootRels;
    if (!parsePart("_rels/.rels", rootRels, error))
        return false;
    for (pugi::xml_node r : rootRels.document_element().children("Relationship"))
        if (relKind(r.attribute("Type").value()) == "officeDocument")
            m_book.name = resolveTarget("", r.attribute("Target").value());
    if (m_book.name.empty())
        return failWith(error, QStringLiteral("в файле нет книги"));
    if (!parsePart(m_book.name, m_book.doc, error))
        return false;
    pugi::xml_node bookRoot = m_book.doc.document_element();
    if (std::strcmp(bookRoot.name(), "workbook") != 0)
        return failWith(error, QStringLiteral("неизвестный формат книги"));

    // A template becomes a workbook.
    if (pugi::xml_node o = override(m_book.name)) {
        std::string_view ct = o.attribute("ContentType").value();
        if (ct == kCtTemplateMain) {
            o.attribute("ContentType").set_value(kCtSheetMain);
            m_types.dirty = true;
        } else if (ct != kCtSheetMain) {
            return failWith(error, QStringLiteral("книги и шаблоны с макросами не поддерживаются"));
        }
    }

    m_bookRels.name = relsPathOf(m_book.name);
    if (!parsePart(m_bookRels.name, m_bookRels.doc, error))
        return false;
    // The node is kept beside the resolved target so that the loop over the relationships can
    // remove the element from the XML.
    struct Rel
    {
        std::string kind, target;
        pugi::xml_node node;
    };
    std::map<std::string, Rel> rels;
    const std::string base = dirOf(m_book.name);
    for (pugi::xml_node r : m_bookRels.doc.document_element().children("Relationship")) {
        if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
            continue;
        rels[r.attribute("Id").value()] = Rel{std::string(relKind(r.attribute("Type").value())),
                                              resolveTarget(base, r.attribute("Target").value()), r};
    }

    // A sheet of another kind, such as a chart sheet, still gets an object, with isWorksheet left
    // unset. Skipping it would shift the indexes that activeTab and localSheetId use.
    for (pugi::xml_node sh : bookRoot.child("sheets").children("sheet")) {
        auto s = std::make_unique<Sheet>();
        s->name = QString::fromUtf8(sh.attribute("name").value());
        auto it = rels.find(relId(sh));
        if (it != rels.end() && it->second.kind == "worksheet") {
            s->part = it->second.target;
            s->isWorksheet = true;
            const QByteArray *bytes = data(s->part);
            if (!bytes)
                return failWith(error, QStringLiteral("в книге нет листа «%1»").arg(s->name));
            if (!s->load(*bytes, error))
                return false;
        }
        sheets.push_back(std::move(s));
    }

    std::string sstPart;
    // Elements are removed from the XML while the map is walked; that works because the map owns
    // its strings and each node belongs to one entry.
    for (auto &[id, rel] : rels) {
        if ((rel.kind == "styles" || rel.kind == "sharedStrings") && !data(rel.target)) {
            // A damaged template: the relationship names no part of the package. It goes, so
            // that the part made in its place is the one a reader finds.
            m_bookRels.doc.document_element().remove_child(rel.node);
            m_bookRels.dirty = true;
        } else if (rel.kind == "styles") {
            m_stylesPart = rel.target;
        } else if (rel.kind == "sharedStrings") {
            sstPart = rel.target;
        } else if (rel.kind == "calcChain") {
            // Cells change, so the template's calculation chain would be stale: it is rebuilt.
            m_deleted.insert(lower(rel.target));
            if (pugi::xml_node o = override(rel.target))
                m_types.doc.document_element().remove_child(o);
            m_bookRels.doc.document_element().remove_child(rel.node);
            m_types.dirty = m_bookRels.dirty = true;
        }
    }
    if (!m_stylesPart.empty() && data(m_stylesPart)) {
        if (!parsePart(m_stylesPart, styles.doc(), error) || !styles.load(error))
            return false;
    } else {
        // No usable stylesheet: a default one is made beside the workbook, for instance
        // "xl/styles.xml". m_stylesAdded makes build() write it even if no style is changed
        // afterwards.
        m_stylesPart = base + "styles.xml";
        styles.createDefault();
        m_stylesAdded = true;
        m_added.push_back(m_stylesPart);
        addOverride(m_stylesPart, kCtStyles);
        addRelationship("styles", m_stylesPart);
    }
    // A workbook may do without a string table; present then stays as it was and
    // ensureSharedStrings() can make one later. It is set only after index() has accepted the
    // table.
    if (!sstPart.empty() && data(sstPart)) {
        sst.part = sstPart;
        if (!parsePart(sstPart, sst.doc(), error))
            return false;
        if (!sst.index())
            return failWith(error, QStringLiteral("неизвестный формат таблицы строк книги"));
        sst.present = true;
    }

    // The workbook is recalculated when opened, so no formula shows a value of the template.
    setAttr(childInOrder(bookRoot, "calcPr", kWorkbookOrder), "fullCalcOnLoad", "1");
    m_book.dirty = true;

    // activeTab counts all sheets, so it is used only if it is in range and points to a worksheet;
    // otherwise the first worksheet is taken. A missing attribute counts as 0. The loop relies on
    // firstSheet being negative until one is found.
    const long long tab = intAttr(bookRoot.child("bookViews").child("workbookView"), "activeTab", 0);
    if (tab >= 0 && tab < static_cast<long long>(sheets.size()) && sheets[size_t(tab)]->isWorksheet)
        firstSheet = int(tab);
    for (size_t i = 0; firstSheet < 0 && i < sheets.size(); ++i)
        if (sheets[i]->isWorksheet)
            firstSheet = int(i);
    // A workbook that has only chart sheets ends here.
    if (firstSheet < 0)
        return failWith(error, QStringLiteral("в книге нет листов"));
    return true;
}

// Gathers the new content of changed parts under lower-case names, then lists the entries in their
// final order and zips them.
bool Package::build(QByteArray *out, QString *error)
{
    std::unordered_map<std::string, QByteArray> replaced;
    long long stringCells = 0;
    // dropStaleValues() is called for unmodified worksheets as well, since its results add up to
    // the count that the string table must state.
    for (auto &s : sheets) {
        if (!s->isWorksheet)
            continue;
        stringCells += s->dropStaleValues();
        if (s->modified)
            replaced[lower(s->part)] = s->save();
    }
    if (sst.present) {
        pugi::xml_node root = sst.doc().document_element();
        // The table is also rewritten when only its counts are off. A missing attribute reads as
        // -1, which no real count equals, so it is filled in.
        if (sst.modified || intAttr(root, "count", -1) != stringCells || intAttr(root, "uniqueCount", -1) != sst.size()) {
            setAttr(root, "count", formatInt(stringCells));
            setAttr(root, "uniqueCount", formatInt(sst.size()));
            replaced[lower(sst.part)] = saveXml(sst.doc());
        }
    }
    if (styles.isModified() || m_stylesAdded)
        replaced[lower(m_stylesPart)] = saveXml(styles.doc());
    for (XmlPart *p : {&m_types, &m_book, &m_bookRels})
        if (p->dirty)
            replaced[lower(p->name)] = saveXml(p->doc);

    std::vector<workbookzip::Entry> outEntries;
    outEntries.reserve(m_entries.size() + m_added.size());
    // Loaded entries keep their order and their spelling, and the bytes of a part that was not
    // replaced are passed on as they were read.
    for (const workbookzip::Entry &e : m_entries) {
        const std::string key = lower(e.name);
        if (m_deleted.count(key))
            continue;
        auto it = replaced.find(key);
        outEntries.push_back(workbookzip::Entry{e.name, it != replaced.end() ? it->second : e.data});
    }
    // A part is written here only if it has content in replaced and no loaded entry has its name;
    // in that case the loop above has already put the new content in that entry's place.
    for (const std::string &part : m_added) {
        auto it = replaced.find(lower(part));
        if (it != replaced.end() && !m_byName.count(lower(part)))
            outEntries.push_back(workbookzip::Entry{part, it->second});
    }
    // Copies come with their bytes fixed when they were made and are not looked up in replaced.
    for (const workbookzip::Entry &e : m_copies)
        outEntries.push_back(e);
    QString err;
    if (!workbookzip::writeZip(outEntries, out, &err))
        return failWith(error, QStringLiteral("не удалось собрать книгу: %1").arg(err));
    return true;
}

} // namespace platform::xlsx

/*
 * Reads, edits and writes Excel workbooks by working on the XML of the package. Opening or
 * creating a book unpacks zip entries, loads them into a fresh Impl and moves it into d only on
 * success. From then on calls read or edit the active sheet through pugixml nodes, and saving
 * packs the result again. Cell writers first pass writable, which checks sheet and address, and
 * then reach the cell through cellForValue or ensureCell. Error texts for lastError live in Impl
 * while a book is open and in m_openError otherwise. Rows and columns count from 1, sheets from 0.
 */
#include "platform/Workbook.h"

#include "platform/WorkbookPackage.h"
#include "platform/WorkbookTextFit.h"
#include "platform/WorkbookXml.h"
#include "platform/WorkbookZip.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace platform {

using namespace xlsx;

namespace {

// Excel keeps at most this many characters in a text constant of a formula, and this many in
// a formula.
constexpr qsizetype kMaxFormulaString = 255;
constexpr qsizetype kMaxFormula = 8192;
// The limit applied by select(). One whole column of 1048576 rows is already over it.
constexpr long long kMaxSelectionCells = 1000000;

// The unpacked entries of one template file, used only while the file's time and size still match
// the ones kept here.
struct TemplateCacheEntry
{
    QDateTime modified;
    qint64 size = 0;
    std::vector<workbookzip::Entry> entries;
};

// Held around each use of templateCache(), both in open and in clearTemplateCache.
QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

// Keyed by absolute file path, so the same template reached through different relative paths has
// one entry.
QHash<QString, TemplateCacheEntry> &templateCache()
{
    static QHash<QString, TemplateCacheEntry> c;
    return c;
}

// While this text is not empty, save() stops halfway and fails with it. ScopedWorkbookSaveFailure
// sets it and puts the earlier text back.
QString &saveFault()
{
    static QString fault;
    return fault;
}

} // namespace

// The state of one open workbook. `active` is an index into pkg.sheets, or -1 for none. The
// methods that take a Sheet expect an address already checked, so writable() has to come before
// them.
struct Workbook::Impl
{
    Package pkg;
    int active = -1;
    CellRange selection{1, 1, 1, 1};
    QString lastError;

    // The result is always false, so a caller can record the reason and leave in one statement.
    bool fail(const QString &message)
    {
        lastError = message;
        return false;
    }

    Sheet *sheet() { return active >= 0 ? pkg.sheets[size_t(active)].get() : nullptr; }
    const Sheet *sheet() const { return active >= 0 ? pkg.sheets[size_t(active)].get() : nullptr; }

    int cellStyle(pugi::xml_node c) const { return pkg.styles.validXf(intAttr(c, "s", 0)); }

    // The format a cell shows: its own, or for a cell not stored its row's or column's.
    int styleAt(const Sheet &s, int row, int col) const
    {
        if (pugi::xml_node c = s.find(row, col))
            return cellStyle(c);
        const RowEntry *r = s.row(row);
        // A row that is not stored has no node; an empty one is passed then, which leaves the
        // column to decide.
        return pkg.styles.validXf(s.defaultStyle(r ? r->node : pugi::xml_node(), col));
    }

    // Finds the cell, or stores a new one with the format its row or column gave it until then.
    // Stored without that format, a cell would lose the look of its column as soon as something
    // was written to it.
    pugi::xml_node ensureCell(Sheet &s, int row, int col)
    {
        if (pugi::xml_node c = s.find(row, col))
            return c;
        const long long style = s.defaultStyle(s.ensureRow(row).node, col);
        return s.ensureCell(row, col, pkg.styles.validXf(style));
    }

    void setCellStyle(Sheet &s, pugi::xml_node c, int xf)
    {
        // A missing "s" is read back as format 0 by cellStyle, so format 0 is written by leaving
        // the attribute out.
        if (xf == 0)
            c.remove_attribute("s");
        else
            setAttr(c, "s", formatInt(xf));
        s.modified = true;
    }

    // The cell, emptied of its value and formula, ready to take a new one.
    pugi::xml_node cellForValue(Sheet &s, int row, int col)
    {
        pugi::xml_node c = ensureCell(s, row, col);
        pugi::xml_node f = c.child("f");
        // The text of a shared formula is stored in one cell, and the other cells refer to it by
        // the "si" number. The group is therefore expanded before this cell's formula goes; if
        // this cell held the text, the others would be left without a formula.
        if (f && std::strcmp(f.attribute("t").value(), "shared") == 0)
            s.expandShared(f.attribute("si").value());
        while (pugi::xml_node n = c.child("f"))
            c.remove_child(n);
        while (pugi::xml_node n = c.child("v"))
            c.remove_child(n);
        while (pugi::xml_node n = c.child("is"))
            c.remove_child(n);
        // The old type must not outlive the old value: with "s" left behind, a number 5 written
        // next would be read as shared string 5.
        c.remove_attribute("t");
        // setFormula inserts the cell again after calling this method, so its insert must stay
        // behind this call.
        s.ownFormulas.erase({row, col});
        s.modified = true;
        return c;
    }

    // A value child placed before any extLst of the cell.
    static pugi::xml_node addValueChild(pugi::xml_node c, const char *name)
    {
        // The schema puts extLst last in a cell, so a value appended after it would be out of
        // order. Order among the values is up to the caller: setFormula adds "f" before "v".
        if (pugi::xml_node ext = c.child("extLst"))
            return c.insert_child_before(name, ext);
        return c.append_child(name);
    }

    // The text a cell shows, or nothing for a number, a truth value or an empty cell.
    QString shownText(const Sheet &s, int row, int col) const
    {
        // For a cell not stored this is an empty node. Its attributes and children read as empty
        // strings, so the method falls through to the empty result.
        pugi::xml_node c = s.find(row, col);
        std::string_view t = c.attribute("t").value();
        if (t == "inlineStr") {
            QString out;
            // Plain text sits in "t" and formatted runs in "r". Both are joined in their order, so
            // the runs "Суп" and "-пюре" give "Суп-пюре"; other children, such as phonetic hints,
            // are left out.
            for (pugi::xml_node n : c.child("is").children()) {
                if (std::strcmp(n.name(), "t") == 0)
                    out += decodeText(n.text().get());
                else if (std::strcmp(n.name(), "r") == 0)
                    out += decodeText(n.child("t").text().get());
            }
            return out;
        }
        const char *v = c.child("v").text().get();
        // Here "v" holds an index into the shared strings, not the text. An index that cannot be
        // read is passed on as -1.
        if (t == "s")
            return pkg.sst.text(parseInt(v).value_or(-1));
        if (t == "str")
            return decodeText(v);
        return QString();
    }

    // A text of several lines wraps; a wrapped text's row grows to show it.
    void fitText(Sheet &s, int row, pugi::xml_node c, const QString &text)
    {
        // Wrapping has to be set before the test below, since that test decides whether the row is
        // fitted. A text without a line break affects the row only if the cell's format wraps
        // already.
        if (text.contains(u'\n'))
            setCellStyle(s, c, pkg.styles.withWrap(cellStyle(c)));
        if (pkg.styles.isWrapped(cellStyle(c)))
            fitRow(s, row);
    }

    // Raises the row to its tallest wrapped text and never lowers it. If two cells need 30 and 45
    // points, a row of 20 becomes 45 and a row of 60 stays. Numbers have no say, because shownText
    // returns nothing for them.
    void fitRow(Sheet &s, int row)
    {
        const RowEntry *r = s.row(row);
        if (!r)
            return;
        double need = 0;
        for (const auto &[col, c] : r->cells) {
            const int xf = cellStyle(c);
            if (!pkg.styles.isWrapped(xf))
                continue;
            const QString text = shownText(s, row, col);
            if (text.isEmpty())
                continue;
            // A merged area over several rows has room the row alone does not decide.
            const CellRange a = s.areaOf(row, col);
            // Only the top left cell of a merged area shows its text, so a text left in a covered
            // cell is not measured.
            if (a.row1 != a.row2 || a.col1 != col)
                continue;
            double width = -3; // the cell's own padding
            // A merged text has the width of all its columns together, so it needs fewer lines
            // than its first column alone would give.
            for (int k = a.col1; k <= a.col2; ++k)
                width += columnWidthPoints(s.effectiveColumnWidth(k));
            // Each step of indent takes 7.5 points from the line, so two steps leave 15 less for
            // the text.
            width -= 7.5 * pkg.styles.indent(xf);
            const double size = pkg.styles.fontSize(xf);
            const int lines = wrappedLines(text, width, size, pkg.styles.isBold(xf));
            need = std::max(need, lines * lineHeightPoints(size));
        }
        // 409 is also the largest height the public setRowHeight accepts. The 0.01 below keeps a
        // mere rounding difference from being written as a new height.
        need = std::min(409.0, need);
        if (need > s.effectiveRowHeight(row) + 0.01)
            s.setRowHeight(row, need);
    }

    // Has to pass before sheet() is dereferenced or an address is used. A refusal leaves its
    // reason in lastError.
    bool writable(int row, int col)
    {
        if (!sheet())
            return fail(QStringLiteral("книга не открыта"));
        if (row < 1 || row > kMaxRow || col < 1 || col > kMaxColumn)
            return fail(QStringLiteral("неверный адрес ячейки: строка %1, столбец %2").arg(row).arg(col));
        return true;
    }

    // Common end of the public setFormula overloads and of setTextFormula. Callers pass either
    // text or number; number is dereferenced when text is missing, so both must not be empty. The
    // value is stored beside the formula as its cached result, which a reader that does not
    // calculate can show.
    bool setFormula(int row, int col, QString formula, const std::optional<QString> &text,
                    std::optional<double> number)
    {
        if (!writable(row, col))
            return false;
        formula = cleanText(formula);
        // The file format stores formulas without the sign, so "=SUM(A1:A3)" becomes "SUM(A1:A3)";
        // just one sign is dropped, and the length is counted after that. The checks run before
        // cellForValue, so a refused formula leaves the old content in place.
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
            // "str" marks a text result of a formula: "v" then holds the text itself, not an index
            // into the shared strings.
            setAttr(c, "t", "str");
            addValueChild(c, "v").text().set(encodeText(shown).c_str());
            fitText(s, row, c, shown);
        } else {
            addValueChild(c, "v").text().set(formatNumber(*number).c_str());
        }
        s.ownFormulas.insert({row, col});
        return true;
    }

    // An empty `bold` or `italic` asks for no change of that property. The cell is stored even
    // when its format turns out the same.
    bool applyFont(int row, int col, std::optional<bool> bold, std::optional<bool> italic)
    {
        if (!writable(row, col))
            return false;
        Sheet &s = *sheet();
        pugi::xml_node c = ensureCell(s, row, col);
        const int xf = cellStyle(c);
        const int nx = pkg.styles.withFont(xf, bold, italic);
        if (nx != xf)
            setCellStyle(s, c, nx);
        return true;
    }

    // The entries stand for left, top, bottom and right, the order in which FrameSelection fills
    // them. An empty entry asks for no change on that side.
    void applyEdges(Sheet &s, int row, int col, const std::array<std::optional<BorderLine>, 4> &edges)
    {
        pugi::xml_node c = ensureCell(s, row, col);
        const int xf = cellStyle(c);
        const int nx = pkg.styles.withBorders(xf, edges);
        if (nx != xf)
            setCellStyle(s, c, nx);
    }

    // A print area is a defined name tied to its sheet by localSheetId, the sheet's position
    // counted from 0. The result is an empty node when the active sheet has none.
    pugi::xml_node findPrintArea()
    {
        const std::string idx = formatInt(active);
        for (pugi::xml_node n : pkg.workbookRoot().child("definedNames").children("definedName"))
            if (std::strcmp(n.attribute("name").value(), "_xlnm.Print_Area") == 0
                && idx == n.attribute("localSheetId").value())
                return n;
        return {};
    }

    pugi::xml_node printAreaNode()
    {
        if (pugi::xml_node n = findPrintArea())
            return n;
        // The schema fixes the order of the children of the workbook element, so a definedNames
        // that is still missing cannot simply be appended at the end.
        static const std::initializer_list<const char *> order = {
            "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
            "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize",
            "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
            "fileRecoveryPr", "webPublishObjects", "extLst"};
        pugi::xml_node n = childInOrder(pkg.workbookRoot(), "definedNames", order).append_child("definedName");
        n.append_attribute("name").set_value("_xlnm.Print_Area");
        n.append_attribute("localSheetId").set_value(formatInt(active).c_str());
        return n;
    }
};

// --- Workbook ------------------------------------------------------------------------------

Workbook::Workbook() = default;
// Deleting an Impl needs the whole type, which is complete only from this file's definition on, so
// these members are defaulted here.
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;

// Works on a separate Impl until everything has loaded. A failure at any step closes a book opened
// earlier too, because failOpen resets d; lastError then returns m_openError.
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

    // Only names ending in .xltx, in any letter case, go through the cache. Other workbooks are
    // read from disk each time.
    const bool cacheable = fi.suffix().compare(u"xltx", Qt::CaseInsensitive) == 0;
    const QString key = fi.absoluteFilePath();
    std::vector<workbookzip::Entry> zipEntries;
    bool cached = false;
    if (cacheable) {
        QMutexLocker lock(&cacheMutex());
        auto it = templateCache().constFind(key);
        // A template changed on disk fails this comparison and is read again, and its new entry
        // replaces the old one under the same key. The entries are copied out, so edits to the
        // opened book do not reach the cache.
        if (it != templateCache().constEnd() && it->modified == fi.lastModified() && it->size == fi.size()) {
            zipEntries = it->entries;
            cached = true;
        }
    }
    if (!cached) {
        // Reading and unpacking run without the lock, so a slow file does not hold up other
        // threads. Two threads may read the same template at once; the later insert then replaces
        // the earlier.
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
            // With 17 templates held, the whole cache is dropped before the next insert, so it
            // does not grow beyond 17.
            if (templateCache().size() > 16)
                templateCache().clear();
            // This copies the entries and must stay ahead of load(), which takes them by move.
            templateCache().insert(key, TemplateCacheEntry{fi.lastModified(), fi.size(), zipEntries});
        }
    }
    QString why;
    if (!fresh->pkg.load(std::move(zipEntries), &why))
        return failOpen(why);
    fresh->active = fresh->pkg.firstSheet;
    d = std::move(fresh);
    m_openError.clear();
    return true;
}

// Does for a package in memory what open does for a file, without the cache. A failure here also
// closes the book that was open.
bool Workbook::openData(const QByteArray &bytes, QString *error)
{
    auto fresh = std::make_unique<Impl>();
    std::vector<workbookzip::Entry> zipEntries;
    QString err;
    if (!workbookzip::readZip(bytes, &zipEntries, &err) || !fresh->pkg.load(std::move(zipEntries), &err)) {
        d.reset();
        m_openError = QStringLiteral("Не удалось открыть книгу: %1").arg(err);
        if (error)
            *error = m_openError;
        return false;
    }
    fresh->active = fresh->pkg.firstSheet;
    d = std::move(fresh);
    m_openError.clear();
    return true;
}

bool Workbook::create(const QString &sheetName, QString *error)
{
    auto fail = [&](const QString &reason) {
        d.reset();
        m_openError = QStringLiteral("Не удалось создать книгу: %1").arg(reason);
        if (error)
            *error = m_openError;
        return false;
    };
    // sheetNameFor returns an acceptable name unchanged, so any difference means the name is
    // refused: "А/Б" would come back as "А_Б". An empty name is refused as well, since it comes
    // back as "Лист".
    if (sheetNameFor(sheetName) != sheetName)
        return fail(QStringLiteral("«%1» не подходит для имени листа").arg(sheetName));
    // The parts every workbook needs; the styles and the shared strings are added as for any
    // package that lacks them, and the sheet takes its name through the renaming (escaped).
    const std::vector<workbookzip::Entry> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData/></worksheet>"},
    };
    QByteArray bytes;
    QString why;
    // The parts are packed and opened again, so a new book passes through the same loading as one
    // received as bytes. openData also sets the active sheet.
    if (!workbookzip::writeZip(parts, &bytes, &why, true) || !openData(bytes, &why))
        return fail(why);
    // lastError() returns a copy, so the reason outlives the reset of d inside `fail`.
    if (sheetName != u"Sheet1" && !renameSheet(0, sheetName))
        return fail(lastError());
    return true;
}

bool Workbook::isOpen() const
{
    return d != nullptr;
}

// While a book is open this is its latest recorded failure. A later call that succeeds does not
// clear it, so the text means something only after a call has reported failure.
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
    QString err;
    if (!d->pkg.build(bytes, &err)) {
        d->lastError = err;
        if (error)
            *error = err;
        return false;
    }
    return true;
}

bool Workbook::save(const QString &path, QString *error)
{
    QByteArray bytes;
    // saveData has already filled in lastError and `error`.
    if (!saveData(&bytes, error))
        return false;
    auto failSave = [&](const QString &reason) {
        d->lastError = QStringLiteral("Не удалось сохранить книгу «%1»: %2").arg(path, reason);
        if (error)
            *error = d->lastError;
        return false;
    };
    QSaveFile f(path);
    // With the fallback off, QSaveFile fails when it cannot create its temporary file instead of
    // writing straight into the target, so an existing workbook is not overwritten in place.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return failSave(f.errorString());
    // A failure asked for through ScopedWorkbookSaveFailure. Half of the bytes are written and
    // then dropped, so the file under `path` keeps its old content.
    if (!saveFault().isEmpty()) {
        f.write(bytes.constData(), bytes.size() / 2);
        f.cancelWriting();
        return failSave(saveFault());
    }
    if (f.write(bytes) != bytes.size()) {
        // Read first, because cancelWriting replaces the error text with one of its own.
        const QString reason = f.errorString();
        f.cancelWriting();
        return failSave(reason);
    }
    // QSaveFile::commit() reports success even when its last flush fails (a full disk, a file
    // size limit): flush first, so that a cut-off file never takes the name. The system's
    // reason is lost on the way up ("Unknown error"), so it is taken from errno.
    errno = 0;
    // errno was set to 0 just before, so a code left by some earlier call is not taken for this
    // one. If it is still 0, the text from Qt is used.
    if (!f.flush()) {
        const QString reason = errno != 0 ? qt_error_string(errno) : f.errorString();
        f.cancelWriting();
        return failSave(reason);
    }
    // Only at this point does the temporary file take the name `path`.
    if (!f.commit())
        return failSave(f.errorString());
    return true;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    if (d)
        for (auto &s : d->pkg.sheets)
            names << s->name;
    return names;
}

int Workbook::activeSheet() const
{
    return d ? d->active : -1;
}

// pkg.sheets can also hold sheets that are not worksheets, such as chart sheets, so the result
// need not be 0.
int Workbook::firstWorksheet() const
{
    if (d) {
        for (size_t i = 0; i < d->pkg.sheets.size(); ++i) {
            if (d->pkg.sheets[i]->isWorksheet)
                return int(i);
        }
    }
    return -1;
}

// The index counts from 0, while the number in the message counts from 1. The selection goes back
// to A1, since the old range was chosen on the sheet being left.
bool Workbook::setActiveSheet(int index)
{
    if (!d)
        return false;
    if (index < 0 || index >= int(d->pkg.sheets.size()) || !d->pkg.sheets[size_t(index)]->isWorksheet)
        return d->fail(QStringLiteral("нет листа с номером %1").arg(index + 1));
    d->active = index;
    d->selection = CellRange{1, 1, 1, 1};
    return true;
}

// Turns any text into a usable sheet name and returns a name that is usable already unchanged;
// create, renameSheet and copySheet rely on this to check names. Control characters become spaces
// and forbidden characters underscores, after which runs of spaces shrink to one.
QString Workbook::sheetNameFor(const QString &text, const QStringList &taken)
{
    constexpr qsizetype kMaxSheetName = 31;
    QString name;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            name += u' ';
        else if (QStringLiteral("[]:*?/\\").contains(c))
            name += u'_';
        else
            name += c;
    }
    name = name.simplified();
    // Excel refuses an apostrophe at either end of a sheet name. Spaces are taken off together
    // with it, so "' Обед '" ends as "Обед" and not with a space left at each end.
    auto trimQuotes = [](QString &n) {
        while (!n.isEmpty() && (n.front() == u'\'' || n.front() == u' '))
            n.remove(0, 1);
        while (!n.isEmpty() && (n.back() == u'\'' || n.back() == u' '))
            n.chop(1);
    };
    auto cut = [&](QString n, qsizetype length) {
        if (n.size() > length) {
            n.truncate(length);
            // A cut between the two halves of a surrogate pair would leave half a character, so
            // the first half goes too.
            if (!n.isEmpty() && n.back().isHighSurrogate())
                n.chop(1);
        }
        // The cut can bring an apostrophe or a space to the end, so the ends are trimmed again.
        trimQuotes(n);
        return n;
    };
    trimQuotes(name);
    if (name.isEmpty())
        name = QStringLiteral("Лист");
    auto isTaken = [&](const QString &n) {
        // "History" is kept by Excel for its own sheet.
        if (n.compare(u"History", Qt::CaseInsensitive) == 0)
            return true;
        // Excel treats names that differ only in letter case as the same name.
        for (const QString &t : taken)
            if (t.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString candidate = cut(name, kMaxSheetName);
    // The suffix counts toward the 31 characters: " (2)" takes 4 and leaves 27 for the name, while
    // " (10)" leaves 26. With "Меню" taken the result is "Меню (2)", and with that taken too "Меню
    // (3)".
    for (int n = 2; isTaken(candidate); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        candidate = cut(name, kMaxSheetName - suffix.size()) + suffix;
    }
    return candidate;
}

bool Workbook::renameSheet(int index, const QString &name)
{
    if (!d)
        return false;
    if (index < 0 || index >= int(d->pkg.sheets.size()))
        return d->fail(QStringLiteral("нет листа с номером %1").arg(index + 1));
    QStringList others = sheetNames();
    // The sheet's own name does not count as taken, so a sheet can keep its name or change just
    // the letter case.
    others.removeAt(index);
    if (sheetNameFor(name, others) != name)
        return d->fail(QStringLiteral("имя листа «%1» недопустимо или уже занято").arg(name));
    d->pkg.renameSheet(index, name);
    return true;
}

int Workbook::copySheet(int index, const QString &name)
{
    if (!d)
        return -1;
    if (index < 0 || index >= int(d->pkg.sheets.size()) || !d->pkg.sheets[size_t(index)]->isWorksheet) {
        d->fail(QStringLiteral("нет листа с номером %1").arg(index + 1));
        return -1;
    }
    // Here the source sheet's own name counts as taken, unlike in renameSheet.
    if (sheetNameFor(name, sheetNames()) != name) {
        d->fail(QStringLiteral("имя листа «%1» недопустимо или уже занято").arg(name));
        return -1;
    }
    QString error;
    if (!d->pkg.copySheet(index, name, &error)) {
        d->fail(error);
        return -1;
    }
    // The copy is the last sheet. The active sheet is not switched, so a caller that wants to edit
    // the copy passes this index to setActiveSheet.
    return int(d->pkg.sheets.size()) - 1;
}

namespace {
bool addressOf(QStringView address, int *row, int *col)
{
    return parseCellAddress(address, row, col);
}
} // namespace

// The whole body of a bool method that takes an address. It declares `row` and `col`, which `call`
// must use by these names, and expects a parameter called `address`. "B3" gives row 3 and column
// 2. A bad address returns false, with the reason recorded if a book is open.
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
    // Infinity and NaN cannot be stored as a cell's number. The test comes before cellForValue, so
    // a refused value leaves the old one in place.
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
    // An empty text leaves a cell without value but with its format, and adds nothing to the
    // shared strings.
    if (clean.isEmpty())
        return true;
    // A package may come without shared strings, so they are made ready before the text is added.
    d->pkg.ensureSharedStrings();
    const int idx = d->pkg.sst.add(encodeText(clean));
    setAttr(c, "t", "s");
    Impl::addValueChild(c, "v").text().set(formatInt(idx).c_str());
    d->fitText(s, row, c, clean);
    return true;
}

bool Workbook::setString(QStringView address, const QString &text)
{
    SEBESTOY_BY_ADDRESS(setString(row, col, text));
}

// Without an open book the result is false and no new error text is recorded.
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

// Writes a text as a formula of joined constants, with the text itself as the cached value. Two
// lines "a" and "b" become "a"&CHAR(10)&"b". The finished formula still has to fit kMaxFormula,
// which Impl::setFormula checks.
bool Workbook::setTextFormula(int row, int col, const QString &text)
{
    if (!d)
        return false;
    const QString clean = cleanText(text);
    // Excel limits a text constant to 255 characters; longer texts are joined with "&", and a
    // line break is CHAR(10) between the constants.
    QString formula;
    const QStringList lines = clean.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString &line = lines[l];
        if (l > 0)
            formula += QStringLiteral("&CHAR(10)");
        qsizetype pos = 0;
        // The body runs once even for an empty line and adds the constant "", so the "&" that
        // follows CHAR(10) has something to join.
        do {
            // A line of 300 characters gives constants of 255 and 45. If the 255th is the first
            // half of a surrogate pair, the constant stops at 254 and the pair opens the next one.
            qsizetype len = std::min(kMaxFormulaString, line.size() - pos);
            if (len > 0 && pos + len < line.size() && QChar::isHighSurrogate(line.at(pos + len - 1).unicode()))
                --len;
            QString chunk = line.mid(pos, len);
            // Quotes are doubled after the cut, so a doubled pair is not split between two
            // constants and the 255 counts characters of the text itself.
            chunk.replace(u'"', QStringLiteral("\"\""));
            if (!formula.isEmpty())
                formula += u'&';
            formula += u'"' + chunk + u'"';
            pos += len;
        } while (pos < line.size());
    }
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
    // Value and formula go and the format stays. A cell that is not stored has nothing to clear
    // and is not created.
    if (s.find(row, col))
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
    // Only the row matters here; column 1 merely completes the address.
    if (!d || !d->writable(row, 1))
        return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(points > 0 && points <= 409))
        return d->fail(QStringLiteral("недопустимая высота строки"));
    d->sheet()->setRowHeight(row, points);
    return true;
}

bool Workbook::setColumnWidth(int col, double width)
{
    if (!d || !d->writable(1, col))
        return false;
    // NaN is refused here in the same way as in setRowHeight.
    if (!(width > 0 && width <= 255))
        return d->fail(QStringLiteral("недопустимая ширина столбца"));
    d->sheet()->setColumnWidth(col, width);
    return true;
}

bool Workbook::setWrap(int row, int col, bool on)
{
    if (!d || !d->writable(row, col))
        return false;
    Sheet &s = *d->sheet();
    pugi::xml_node c = d->ensureCell(s, row, col);
    const int xf = d->cellStyle(c);
    const int nx = d->pkg.styles.withWrap(xf, on);
    if (nx != xf)
        d->setCellStyle(s, c, nx);
    // Turning wrapping off leaves the row at its present height, because fitRow can only raise it.
    if (on)
        d->fitRow(s, row);
    return true;
}

bool Workbook::setNumberFormat(int row, int col, const QString &code)
{
    if (!d || !d->writable(row, col))
        return false;
    if (code.trimmed().isEmpty())
        return d->fail(QStringLiteral("пустой формат числа"));
    Sheet &s = *d->sheet();
    pugi::xml_node c = d->ensureCell(s, row, col);
    // The code is applied by giving the cell another format number. Other cells that share the old
    // number keep their look.
    const int xf = d->cellStyle(c);
    const int nx = d->pkg.styles.withNumberFormat(xf, cleanText(code));
    if (nx != xf)
        d->setCellStyle(s, c, nx);
    return true;
}

bool Workbook::setHorizontalAlignment(int row, int col, HAlign align)
{
    if (!d || !d->writable(row, col))
        return false;
    static const char *const names[] = {nullptr, "left", "center", "right"};
    Sheet &s = *d->sheet();
    pugi::xml_node c = d->ensureCell(s, row, col);
    const int xf = d->cellStyle(c);
    // The value of `align` is the index into `names`, so the list must follow the order of HAlign.
    // The first entry passes no alignment name.
    const int nx = d->pkg.styles.withHorizontal(xf, names[int(align)]);
    if (nx != xf)
        d->setCellStyle(s, c, nx);
    return true;
}

bool Workbook::setEdge(int row, int col, Edge edge, BorderLine line)
{
    if (!d || !d->writable(row, col))
        return false;
    std::array<std::optional<BorderLine>, 4> edges;
    // The value of `edge` is the index, so Edge must keep the order left, top, bottom, right that
    // applyEdges works with.
    edges[size_t(edge)] = line;
    d->applyEdges(*d->sheet(), row, col, edges);
    return true;
}

// Raises the row if its wrapped texts need more room; a row that is already higher stays as it is.
bool Workbook::fitRowHeight(int row)
{
    if (!d || !d->writable(row, 1))
        return false;
    d->fitRow(*d->sheet(), row);
    return true;
}

// Gives the cells col1 to col2 of toRow the formats of fromRow, along with its one-row merges and
// its custom height. Values and formulas in both rows stay as they are.
bool Workbook::copyRowFormat(int fromRow, int toRow, int col1, int col2)
{
    // Two checks are enough for all the cells: with col1 not above col2, col1 is at least 1 and
    // col2 is within the sheet, and each row has been checked once.
    if (!d || !d->writable(fromRow, col1) || !d->writable(toRow, col2))
        return false;
    if (col1 > col2)
        return d->fail(QStringLiteral("неверный диапазон"));
    if (fromRow == toRow)
        return true;
    Sheet &s = *d->sheet();
    for (int col = col1; col <= col2; ++col) {
        const int xf = d->styleAt(s, fromRow, col);
        // A target cell that is not stored and would look the same anyway is left out, so that
        // copying does not fill the sheet with empty cells.
        if (!s.find(toRow, col) && xf == d->styleAt(s, toRow, col))
            continue;
        d->setCellStyle(s, d->ensureCell(s, toRow, col), xf);
    }
    // Old merges of the target go first, since a copied one could overlap them. One that only
    // partly lies in these columns is removed as a whole.
    s.removeMergesTouching(CellRange{toRow, col1, toRow, col2});
    // A copy, because addMerge may change the list while it is being walked. With columns 1 to 6,
    // row 5 and target row 9, B5:D5 is repeated as B9:D9; a merge that reaches column 7 or a
    // second row is passed over.
    const std::vector<CellRange> merges = s.merges();
    for (const CellRange &m : merges)
        if (m.row1 == fromRow && m.row2 == fromRow && m.col1 >= col1 && m.col2 <= col2)
            s.addMerge(CellRange{toRow, m.col1, toRow, m.col2});
    // A height not marked as custom is not carried over, and toRow then keeps its own.
    if (const RowEntry *from = s.row(fromRow); from && boolAttr(from->node, "customHeight"))
        s.setRowHeight(toRow, s.effectiveRowHeight(fromRow));
    return true;
}

bool Workbook::merge(const CellRange &range)
{
    if (!d || !d->writable(range.row1, range.col1))
        return false;
    if (!range.isValid() || range.row2 > kMaxRow || range.col2 > kMaxColumn)
        return d->fail(QStringLiteral("неверный диапазон"));
    Sheet &s = *d->sheet();
    // The first overlap decides. Merging the same range again succeeds without a change, and any
    // other overlap is refused, since merged areas of a sheet must not overlap.
    for (const CellRange &m : s.merges())
        if (m.intersects(range))
            return m == range || d->fail(QStringLiteral("диапазон %1 пересекает объединённые ячейки %2")
                                             .arg(rangeAddress(range), rangeAddress(m)));
    // A single cell needs no merge, so nothing is added and the call still succeeds.
    if (range.row1 != range.row2 || range.col1 != range.col2)
        s.addMerge(range);
    return true;
}

// Works on whole merges: one that only touches `range` is removed with its cells outside it as
// well.
int Workbook::unmerge(const CellRange &range)
{
    if (!d || !d->sheet() || !range.isValid())
        return 0;
    return d->sheet()->removeMergesTouching(range);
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
    // The range is widened to whole merged areas before its size is checked, so the limit applies
    // to what is really kept. The product is taken in long long because a full sheet of 1048576 by
    // 16384 cells would overflow int. A refused range leaves the old selection in place.
    const CellRange r = d->sheet() ? d->sheet()->expandToMerges(range) : range;
    // Borders are kept per cell, so a selection must stay of a size a sheet can carry.
    if (static_cast<long long>(r.row2 - r.row1 + 1) * (r.col2 - r.col1 + 1) > kMaxSelectionCells)
        return d->fail(QStringLiteral("слишком большой диапазон: %1").arg(rangeAddress(r)));
    d->selection = r;
    return true;
}

CellRange Workbook::selection() const
{
    return d ? d->selection : CellRange{};
}

// Draws a medium line around the selection. Each cell is judged by the merged area it belongs to:
// with A1:C1 merged in the selection A1:C3, the cells A1, B1 and C1 each get left, top and right
// lines.
bool Workbook::FrameSelection()
{
    if (!d || !d->writable(1, 1))
        return false;
    Sheet &s = *d->sheet();
    const CellRange sel = d->selection;
    for (int r = sel.row1; r <= sel.row2; ++r)
        for (int c = sel.col1; c <= sel.col2; ++c) {
            // Interior cells of an unmerged block carry no frame edge: skip them quickly.
            if (r > sel.row1 && r < sel.row2 && c > sel.col1 && c < sel.col2 && s.merges().empty())
                continue;
            // For an unmerged cell this is the cell itself. select() has widened the selection to
            // whole merges, so comparing for equality with its borders is enough for areas merged
            // before that call.
            const CellRange a = s.areaOf(r, c);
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

// Draws thin horizontal lines between the rows of the selection; vertical lines are not touched.
// Each line is set on both cells that meet there: for rows 4 to 6, row 4 gets a bottom line, row 5
// top and bottom, row 6 a top line.
bool Workbook::InnerLinesSelection()
{
    if (!d || !d->writable(1, 1))
        return false;
    Sheet &s = *d->sheet();
    const CellRange sel = d->selection;
    // A single row has no line inside it.
    if (sel.row1 == sel.row2)
        return true;
    for (int r = sel.row1; r <= sel.row2; ++r)
        for (int c = sel.col1; c <= sel.col2; ++c) {
            const CellRange a = s.areaOf(r, c);
            std::array<std::optional<BorderLine>, 4> edges;
            // Judged by the merged area, so no line is asked for between two rows that one merge
            // joins.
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
    return QString::fromUtf8(d->findPrintArea().text().get());
}

bool Workbook::setPrintArea(const CellRange &range)
{
    if (!d || !d->writable(1, 1))
        return false;
    if (!range.isValid() || range.row2 > kMaxRow || range.col2 > kMaxColumn)
        return d->fail(QStringLiteral("неверный диапазон"));
    QString name = d->sheet()->name;
    // A sheet name in a reference stands in apostrophes, and one inside the name is doubled: Д'Арк
    // is written as 'Д''Арк' before the "!".
    name.replace(u'\'', QStringLiteral("''"));
    const QString value = u'\'' + name + QStringLiteral("'!") + rangeAddress(range, true);
    d->printAreaNode().text().set(value.toUtf8().constData());
    return true;
}

// Returns the stored reference of the active sheet's print titles as it stands, or an empty string
// if it has none. Names of other sheets are told apart by localSheetId.
QString Workbook::printTitles() const
{
    if (!d)
        return QString();
    const std::string idx = formatInt(d->active);
    for (pugi::xml_node n : d->pkg.workbookRoot().child("definedNames").children("definedName"))
        if (std::strcmp(n.attribute("name").value(), "_xlnm.Print_Titles") == 0 && idx == n.attribute("localSheetId").value())
            return QString::fromUtf8(n.text().get());
    return QString();
}

namespace {

// "H8", "A8:L8", "H:H" or "6:7" without "$".
std::optional<CellRange> parseNameTarget(const QString &ref)
{
    CellRange range;
    if (parseRangeAddress(QStringView(ref), &range))
        return range;
    int row = 0, col = 0;
    if (parseCellAddress(QStringView(ref), &row, &col))
        return CellRange{row, col, row, col};
    const qsizetype colon = ref.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    const QString a = ref.left(colon), b = ref.mid(colon + 1);
    bool okA = false, okB = false;
    // Rows are tried before columns: "6:7" gives rows 6 to 7 over all columns. A reversed pair
    // such as "7:6" is not accepted.
    const int r1 = a.toInt(&okA), r2 = b.toInt(&okB);
    if (okA && okB && r1 >= 1 && r2 >= r1 && r2 <= kMaxRow)
        return CellRange{r1, 1, r2, kMaxColumn};
    int c1 = 0, c2 = 0;
    // With a 1 added, "H:H" is read as the cells H1 and H1, which gives column 8 over all rows.
    if (parseCellAddress(QString(a + u'1'), &row, &c1) && parseCellAddress(QString(b + u'1'), &row, &c2) && c1 <= c2)
        return CellRange{1, c1, kMaxRow, c2};
    return std::nullopt;
}

} // namespace

// Finds a defined name that points into the active sheet. For the stored text 'Меню 1'!$A$8:$L$8
// the sheet is "Меню 1" and the result covers row 8, columns 1 to 12. The name must match in
// letter case too.
std::optional<CellRange> Workbook::namedRange(const QString &name) const
{
    if (!d)
        return std::nullopt;
    const std::string wanted = name.toUtf8().toStdString();
    const std::string idx = formatInt(d->active);
    for (pugi::xml_node n : d->pkg.workbookRoot().child("definedNames").children("definedName")) {
        if (wanted != n.attribute("name").value())
            continue;
        // A name without localSheetId belongs to the whole book and is accepted; one tied to
        // another sheet is passed over.
        const pugi::xml_attribute local = n.attribute("localSheetId");
        if (local && idx != local.value())
            continue;
        QString ref = QString::fromUtf8(n.text().get()).trimmed();
        // The last "!" is the divider, as a sheet name may contain one itself. A reference without
        // it is taken to mean the active sheet.
        if (const qsizetype bang = ref.lastIndexOf(u'!'); bang >= 0) {
            QString sheet = ref.left(bang);
            if (sheet.startsWith(u'\'') && sheet.endsWith(u'\'') && sheet.size() >= 2)
                sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            if (sheet != d->sheet()->name)
                continue;
            ref = ref.mid(bang + 1);
        }
        ref.remove(u'$');
        // A target that cannot be read as one range does not end the search, because a later name
        // with the same spelling may still fit.
        if (const std::optional<CellRange> range = parseNameTarget(ref))
            return range;
    }
    return std::nullopt;
}

// --- reading -------------------------------------------------------------------------------

namespace {
// Runs f on the parsed address. A bad address gives the fallback, the same value the callers use
// for a missing sheet, and records no error.
template<typename T, typename F>
T readAt(QStringView address, F f, T fallback)
{
    int row = 0, col = 0;
    if (!parseCellAddress(address, &row, &col))
        return fallback;
    return f(row, col);
}
} // namespace

namespace {
CellKind kindOf(pugi::xml_node c)
{
    // An inline text keeps its content in "is" and has no "v", so it must be recognised before the
    // test for "v". A cell stored only for its format has neither and counts as empty, as does one
    // not stored.
    std::string_view t = c.attribute("t").value();
    if (t == "inlineStr")
        return CellKind::Text;
    if (!c.child("v"))
        return CellKind::Empty;
    // "d" is a date written out as text, so it counts as text and cellNumber gives nothing for it.
    if (t == "s" || t == "str" || t == "d")
        return CellKind::Text;
    if (t == "b")
        return CellKind::Boolean;
    if (t == "e")
        return CellKind::Error;
    return CellKind::Number;
}
} // namespace

CellKind Workbook::cellKind(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return CellKind::Empty;
    return kindOf(s->find(row, col));
}

QList<int> Workbook::columnsWithValues(int row) const
{
    QList<int> columns;
    const Sheet *s = d ? d->sheet() : nullptr;
    const RowEntry *r = s ? s->row(row) : nullptr;
    if (!r)
        return columns;
    for (const auto &[col, node] : r->cells) {
        // Cells stored only for their format are left out.
        if (kindOf(node) != CellKind::Empty)
            columns.append(col);
    }
    return columns;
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
    pugi::xml_node c = s->find(row, col);
    std::string_view t = c.attribute("t").value();
    // Other kinds give the raw content of "v": a number comes as it is stored, without its number
    // format, and a true value as "1".
    if (t == "inlineStr" || t == "s" || t == "str")
        return d->shownText(*s, row, col);
    return QString::fromUtf8(c.child("v").text().get());
}

QString Workbook::cellText(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return cellText(r, c); }, QString());
}

std::optional<double> Workbook::cellNumber(int row, int col) const
{
    if (cellKind(row, col) != CellKind::Number)
        return std::nullopt;
    // The kind was Number, which cellKind returns only with an open book and an active sheet, so d
    // and sheet() need no check here.
    return parseNumber(d->sheet()->find(row, col).child("v").text().get());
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
    pugi::xml_node c = s->find(row, col);
    return decodeText(s->formulaOf(row, col, c).c_str());
}

QString Workbook::cellFormula(QStringView address) const
{
    return readAt(address, [this](int r, int c) { return cellFormula(r, c); }, QString());
}

// Goes through styleAt, so a cell that is not stored reports the look of its row or column. The
// other format getters below work the same way.
bool Workbook::isBold(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return false;
    return d->pkg.styles.isBold(d->styleAt(*s, row, col));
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
    return d->pkg.styles.isItalic(d->styleAt(*s, row, col));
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
    return d->pkg.styles.isWrapped(d->styleAt(*s, row, col));
}

QString Workbook::numberFormat(int row, int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return QString();
    return d->pkg.styles.numberFormat(d->styleAt(*s, row, col));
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
    return d->pkg.styles.border(d->styleAt(*s, row, col), edge);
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
    const RowEntry *r = s->row(row);
    // Only a height stored in the row is reported; a row of default height gives nothing.
    if (!r || !r->node.attribute("ht"))
        return std::nullopt;
    return parseNumber(r->node.attribute("ht").value());
}

std::optional<double> Workbook::columnWidth(int col) const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    if (!s)
        return std::nullopt;
    return s->columnWidth(col);
}

QList<CellRange> Workbook::mergedRanges() const
{
    QList<CellRange> out;
    if (const Sheet *s = d ? d->sheet() : nullptr)
        for (const CellRange &m : s->merges())
            out << m;
    return out;
}

CellRange Workbook::usedRange() const
{
    const Sheet *s = d ? d->sheet() : nullptr;
    return s ? s->usedRange() : CellRange{};
}

// Books already open are not affected, as each was loaded from its own copy of the entries.
void Workbook::clearTemplateCache()
{
    QMutexLocker lock(&cacheMutex());
    templateCache().clear();
}

// Makes each save() in the process fail with `message` while the object lives. An empty message
// lets saves through, even inside another such scope.
ScopedWorkbookSaveFailure::ScopedWorkbookSaveFailure(const QString &message)
    : m_previous(saveFault())
{
    saveFault() = message;
}

ScopedWorkbookSaveFailure::~ScopedWorkbookSaveFailure()
{
    // The earlier text comes back, so nested scopes work as long as they end in the reverse order
    // of their start.
    saveFault() = m_previous;
}

} // namespace platform

/*
 * Decides where an export's files go, gives them names the file system accepts and opens them at
 * the end. A name is cleaned by safeFileNamePart, shortened by fittedName and made free by
 * uniqueFilePath, which looks at the disk and at the paths the session has already given out. An
 * ExportSession opens files only between a successful begin() and its finish().
 */
#include "costing/DocumentOutput.h"

#include "shell/SettingsStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

constexpr int kMaxNamePart = 120;
constexpr int kMaxFilesToOpen = 5;

// prefix + part + rest, the part cut further where the whole name would pass the 255 bytes a
// file system keeps for a name (a Cyrillic letter takes two), with room left for " (99)".
QString fittedName(const QString &prefix, QString part, const QString &rest)
{
    // The bytes of prefix and rest are fixed, so only the part gives way. For a card in UTF-8 the
    // prefix takes 25 bytes and the date with extension 18, which leaves 247 - 43 = 204 bytes: a
    // dish name of 120 Cyrillic letters is cut to 102.
    constexpr qsizetype kMaxNameBytes = 255 - 8;
    const qsizetype fixed = QFile::encodeName(prefix + rest).size();
    while (!part.isEmpty() && fixed + QFile::encodeName(part).size() > kMaxNameBytes) {
        part.chop(1);
        // The cut may have taken the second half of a surrogate pair; the first half alone is no
        // valid character.
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1);
        while (!part.isEmpty() && (part.back() == u'.' || part.back() == u' '))
            part.chop(1);
    }
    return prefix + (part.isEmpty() ? u"_"_s : part) + rest;
}

QString datePart(const QDate &date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

} // namespace

void openWithDesktop(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString defaultOutputFolder()
{
    // Qt gives an empty string when the platform has no such location; the home folder then stands
    // in.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs + u"/Себестой"_s;
}

QString outputFolder(const shell::SettingsStore &settings, const QString &dataRootFolder)
{
    const QString stored = settings.outputFolder().trimmed();
    if (stored.isEmpty())
        return defaultOutputFolder();
    // With the data root "/data" the setting "out" becomes "/data/out". Without a data root a
    // relative setting stays relative to the process's working directory.
    if (QDir::isRelativePath(stored) && !dataRootFolder.isEmpty())
        return QDir::cleanPath(dataRootFolder + u'/' + stored);
    return QDir::cleanPath(stored);
}

bool openingEnabled(const shell::SettingsStore &settings)
{
    // Only the exact value "1" switches opening off; any other value leaves the choice to the
    // setting.
    return qEnvironmentVariable(noOpenEnvironment()) != u"1" && settings.openDocuments();
}

QString safeFileNamePart(const QString &text)
{
    static const QString forbidden = u"/\\:*?\"<>|"_s;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Control characters are tested before blanks, so a tab becomes "_" and not a space. Other
        // blanks, such as a no-break space, become plain ones that simplified() then merges.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            out += u'_';
        else if (c.isSpace())
            out += u' ';
        else
            out += c;
    }
    out = out.simplified();
    // The limit counts UTF-16 units, not bytes; fittedName applies the byte limit later. Dots and
    // blanks are trimmed after this cut because it can leave one at the end.
    if (out.size() > kMaxNamePart)
        out.truncate(kMaxNamePart);
    // Cut surrogate halves left by the truncation.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    while (!out.isEmpty() && (out.front() == u'.' || out.front() == u' '))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back() == u' '))
        out.chop(1);
    return out.isEmpty() ? u"_"_s : out;
}

QString cardFileName(const QString &dish, const QDate &date)
{
    return fittedName(u"Калькуляция - "_s, safeFileNamePart(dish),
                      u" - "_s + datePart(date) + u".xlsx"_s);
}

QString menuFileName(const QString &variant, const QDate &date)
{
    return fittedName(u"Меню - "_s, safeFileNamePart(variant),
                      u" - "_s + datePart(date) + u".xlsx"_s);
}

QString cardsBookFileName(const QString &pointOfSale, const QDate &date)
{
    return fittedName(u"Калькуляции - "_s, safeFileNamePart(pointOfSale),
                      u" - "_s + datePart(date) + u".xlsx"_s);
}

QString uniqueFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken)
{
    const QDir dir(folder);
    const QFileInfo info(fileName);
    // Splits at the last dot only, since the date in the name has dots too: "a.b.xlsx" is followed
    // by "a.b (2).xlsx".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString candidate = fileName;
    for (int n = 2;; ++n) {
        const QString path = dir.filePath(candidate);
        // `taken` is compared with the whole path, so it must hold paths as this function returns
        // them, not bare file names.
        if (!QFileInfo::exists(path) && !taken.contains(path))
            return path;
        candidate = base + u" (%1)"_s.arg(n) + suffix;
    }
}

OpenPlan planOpening(const QStringList &written, const QString &folder)
{
    OpenPlan plan;
    if (written.size() > kMaxFilesToOpen)
        plan.folder = folder;
    else
        plan.files = written;
    return plan;
}

ExportSession::ExportSession(QString folder, DocumentOpener opener)
    : m_folder(std::move(folder)), m_opener(std::move(opener))
{
}

shell::Status ExportSession::begin()
{
    // Everything from an earlier run is dropped first, and the session becomes active only once
    // the folder exists. After a failed begin(), finish() therefore opens nothing.
    m_active = false;
    m_reserved.clear();
    m_written.clear();
    m_toOpen.clear();
    if (!QDir().mkpath(m_folder))
        return shell::Error(u"Не удалось создать папку для документов:\n"_s + m_folder, m_folder);
    m_active = true;
    return {};
}

QString ExportSession::reservePath(const QString &fileName)
{
    // Reserved before the file is saved, so two dishes of the same name get different paths even
    // while neither is on disk.
    const QString path = uniqueFilePath(m_folder, fileName, m_reserved);
    m_reserved.insert(path);
    return path;
}

void ExportSession::finish()
{
    if (m_active && m_opener) {
        // The limit of five applies to the list that is really opened: six PDFs open the folder,
        // whatever the number of workbooks.
        const OpenPlan plan = planOpening(m_toOpen.isEmpty() ? m_written : m_toOpen, m_folder);
        if (!plan.folder.isEmpty())
            m_opener(plan.folder);
        for (const QString &f : plan.files)
            m_opener(f);
    }
    m_active = false;
    m_reserved.clear();
}

} // namespace costing

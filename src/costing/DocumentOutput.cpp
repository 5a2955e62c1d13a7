#include "costing/DocumentOutput.h"

#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace costing {

namespace {

constexpr int kMaxNamePart = 120;
constexpr int kMaxFilesToOpen = 5;

void openWithDesktop(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener &opener()
{
    static DocumentOpener o = openWithDesktop;
    return o;
}

// prefix + part + rest, the part cut further where the whole name would pass the 255 bytes a
// file system keeps for a name (a Cyrillic letter takes two), with room left for " (99)".
QString fittedName(const QString &prefix, QString part, const QString &rest)
{
    constexpr qsizetype kMaxNameBytes = 255 - 8;
    const qsizetype fixed = QFile::encodeName(prefix + rest).size();
    while (!part.isEmpty() && fixed + QFile::encodeName(part).size() > kMaxNameBytes) {
        part.chop(1);
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1);
        while (!part.isEmpty() && (part.back() == u'.' || part.back() == u' '))
            part.chop(1);
    }
    return prefix + (part.isEmpty() ? QStringLiteral("_") : part) + rest;
}

QString datePart(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString defaultOutputFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs + QStringLiteral("/Себестой");
}

namespace {

QString &outputFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString outputFolder()
{
    if (!outputFolderOverride().isEmpty())
        return QDir::cleanPath(outputFolderOverride());
    const QString stored = shell::Param_Get(shell::SectionDocuments, outputFolderKey()).trimmed();
    if (stored.isEmpty())
        return defaultOutputFolder();
    if (QDir::isRelativePath(stored) && !shell::appState().dataRoot.isEmpty())
        return QDir::cleanPath(shell::appState().dataRoot + u'/' + stored);
    return QDir::cleanPath(stored);
}

QString setOutputFolderOverride(const QString &folder)
{
    return std::exchange(outputFolderOverride(), folder);
}

bool openingEnabled()
{
    if (qEnvironmentVariable(noOpenEnvironment()) == u"1")
        return false;
    const QString v = shell::Param_Get(shell::SectionDocuments, openDocumentsKey(), QStringLiteral("True"));
    return v.compare(u"False", Qt::CaseInsensitive) != 0 && v != u"0";
}

QString safeFileNamePart(const QString &text)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            out += u'_';
        else if (c.isSpace())
            out += u' ';
        else
            out += c;
    }
    out = out.simplified();
    if (out.size() > kMaxNamePart)
        out.truncate(kMaxNamePart);
    // Cut surrogate halves left by the truncation.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    while (!out.isEmpty() && (out.front() == u'.' || out.front() == u' '))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back() == u' '))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString cardFileName(const QString &dish, const QDate &date)
{
    return fittedName(QStringLiteral("Калькуляция - "), safeFileNamePart(dish),
                      QStringLiteral(" - ") + datePart(date) + QStringLiteral(".xlsx"));
}

QString menuFileName(const QString &variant, const QDate &date)
{
    return fittedName(QStringLiteral("Меню - "), safeFileNamePart(variant),
                      QStringLiteral(" - ") + datePart(date) + QStringLiteral(".xlsx"));
}

QString cardsBookFileName(const QString &pointOfSale, const QDate &date)
{
    return fittedName(QStringLiteral("Калькуляции - "), safeFileNamePart(pointOfSale),
                      QStringLiteral(" - ") + datePart(date) + QStringLiteral(".xlsx"));
}

QString uniqueFilePath(const QString &folder, const QString &fileName, const QStringList &taken)
{
    const QDir dir(folder);
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString candidate = fileName;
    for (int n = 2;; ++n) {
        const QString path = dir.filePath(candidate);
        if (!QFileInfo::exists(path) && !taken.contains(path))
            return path;
        candidate = base + QStringLiteral(" (%1)").arg(n) + suffix;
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

bool ExportSession::begin()
{
    m_active = false;
    m_reserved.clear();
    m_written.clear();
    m_toOpen.clear();
    m_reported.clear();
    m_folder = outputFolder();
    if (!QDir().mkpath(m_folder)) {
        platform::showMessage(QStringLiteral("Себестой"),
                              QStringLiteral("Не удалось создать папку для документов:\n") + m_folder,
                              platform::Icon::Error);
        return false;
    }
    m_active = true;
    return true;
}

QString ExportSession::reservePath(const QString &fileName)
{
    const QString path = uniqueFilePath(m_folder, fileName, m_reserved);
    m_reserved << path;
    return path;
}

bool ExportSession::firstReport(const QString &problem)
{
    if (m_reported.contains(problem))
        return false;
    m_reported << problem;
    return true;
}

void ExportSession::finish()
{
    if (m_active && openingEnabled()) {
        const OpenPlan plan = planOpening(m_toOpen.isEmpty() ? m_written : m_toOpen, m_folder);
        if (!plan.folder.isEmpty())
            opener()(plan.folder);
        for (const QString &f : plan.files)
            opener()(f);
    }
    m_active = false;
    m_reserved.clear();
}

ExportSession &excelSession()
{
    static ExportSession session;
    return session;
}

bool StartExcel()
{
    excelSession() = ExportSession();
    return excelSession().begin();
}

void ShowExcel()
{
    excelSession().finish();
}

DocumentOpener setDocumentOpener(DocumentOpener o)
{
    DocumentOpener previous = opener();
    opener() = o ? std::move(o) : DocumentOpener(openWithDesktop);
    return previous;
}

} // namespace costing

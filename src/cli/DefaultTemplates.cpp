/*
 * Finds the default templates and hands them out in three ways. For each name from
 * platform::defaultTemplateNames(), templateBytes picks the installed copy or the built-in one;
 * writeDefaultTemplates writes them to a folder, readDefaultTemplates collects them in memory, and
 * addMissingTemplates writes only those the folder lacks. Each of the three stops at the first
 * failure and keeps what it had done by then.
 */
#include "cli/DefaultTemplates.h"

#include "platform/WorkbookTemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

QString installedFolderOf(const QString &programFolder)
{
    // An empty folder means the running program; that path needs a QCoreApplication to exist
    // already.
    return installedTemplatesFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
}

// The bytes of the template `name`: the installed copy in `installed` when there is one, else
// the one built into the program.
bool templateBytes(const QString &name, const QString &installed, QByteArray *bytes, QString *error)
{
    const QString source = installed + u'/' + name;
    if (!QFileInfo(source).isFile()) {
        *bytes = platform::defaultTemplate(name);
        // An empty result is the sign that the program has no template of this name.
        if (bytes->isEmpty())
            *error = u"В программе нет шаблона %1."_s.arg(name);
        return !bytes->isEmpty();
    }
    // An installed copy that exists but cannot be opened is an error. The built-in copy steps in
    // only when there is no file, so a site's own template is not replaced unnoticed.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = u"Не удалось прочитать шаблон %1: %2"_s.arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    *bytes = in.readAll();
    return true;
}

bool writeOne(const QString &name, const QString &path, const QString &installed, QString *error)
{
    QByteArray bytes;
    if (!templateBytes(name, installed, &bytes, error))
        return false;
    QString reason;
    if (!platform::writeTemplateFile(bytes, path, &reason)) {
        *error = u"Не удалось записать шаблон %1: %2"_s.arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

} // namespace

QString installedTemplatesFolder(const QString &programFolder)
{
    // SEBESTOY_INSTALLED_TEMPLATES: the share folder relative to the installed bin folder.
    return QDir::cleanPath(programFolder + u'/' + QStringLiteral(SEBESTOY_INSTALLED_TEMPLATES));
}

bool writeDefaultTemplates(const QString &folder, QString *error, const QString &programFolder)
{
    const QString installed = installedFolderOf(programFolder);
    for (const QString &name : platform::defaultTemplateNames()) {
        if (!writeOne(name, folder + u'/' + name, installed, error))
            return false;
    }
    return true;
}

bool readDefaultTemplates(data::TemplateFiles *files, QString *error, const QString &programFolder)
{
    // Cleared first, so a reused container holds no old entries; after a failure it holds the
    // templates read until then.
    files->clear();
    const QString installed = installedFolderOf(programFolder);
    for (const QString &name : platform::defaultTemplateNames()) {
        QByteArray bytes;
        if (!templateBytes(name, installed, &bytes, error))
            return false;
        files->insert(name, bytes);
    }
    return true;
}

bool addMissingTemplates(const QString &folder, QStringList *added, QString *error, const QString &programFolder)
{
    added->clear();
    const QString installed = installedFolderOf(programFolder);
    for (const QString &name : platform::defaultTemplateNames()) {
        const QString path = folder + u'/' + name;
        const QFileInfo fi(path);
        // A dangling link counts as present too, so nothing is written in its place.
        if (fi.exists() || fi.isSymLink())
            continue;
        if (!writeOne(name, path, installed, error))
            return false;
        *added << path;
    }
    return true;
}

} // namespace cli

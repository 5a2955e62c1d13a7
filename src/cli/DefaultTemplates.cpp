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
    return installedTemplatesFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
}

// Writes the template `name` to `path`: the installed copy in `installed` when there is one,
// else the one built into the program.
bool writeOne(const QString &name, const QString &path, const QString &installed, QString *error)
{
    const QString source = installed + u'/' + name;
    QString reason;
    bool written = false;
    if (QFileInfo(source).isFile()) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = u"Не удалось прочитать шаблон %1: %2"_s.arg(QDir::toNativeSeparators(source), in.errorString());
            return false;
        }
        written = platform::writeTemplateFile(in.readAll(), path, &reason);
    } else {
        written = platform::writeDefaultTemplate(name, path, &reason);
    }
    if (!written) {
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

bool addMissingTemplates(const QString &folder, QStringList *added, QString *error, const QString &programFolder)
{
    added->clear();
    const QString installed = installedFolderOf(programFolder);
    for (const QString &name : platform::defaultTemplateNames()) {
        const QString path = folder + u'/' + name;
        const QFileInfo fi(path);
        if (fi.exists() || fi.isSymLink())
            continue;
        if (!writeOne(name, path, installed, error))
            return false;
        *added << path;
    }
    return true;
}

} // namespace cli

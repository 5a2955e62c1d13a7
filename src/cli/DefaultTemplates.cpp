#include "cli/DefaultTemplates.h"

#include "platform/WorkbookTemplates.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

bool writeOne(const QString &name, const QString &path, QString *error)
{
    QString reason;
    if (platform::writeDefaultTemplate(name, path, &reason))
        return true;
    *error = u"Не удалось записать шаблон %1: %2"_s.arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace

bool writeDefaultTemplates(const QString &folder, QString *error)
{
    for (const QString &name : platform::defaultTemplateNames()) {
        if (!writeOne(name, folder + u'/' + name, error))
            return false;
    }
    return true;
}

bool addMissingTemplates(const QString &folder, QStringList *added, QString *error)
{
    added->clear();
    for (const QString &name : platform::defaultTemplateNames()) {
        const QString path = folder + u'/' + name;
        const QFileInfo fi(path);
        if (fi.exists() || fi.isSymLink())
            continue;
        if (!writeOne(name, path, error))
            return false;
        *added << path;
    }
    return true;
}

} // namespace cli

#include "cli/DefaultTemplates.h"

#include "platform/WorkbookTemplates.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cli {

bool writeDefaultTemplates(const QString &folder, QString *error)
{
    for (const QString &name : platform::defaultTemplateNames()) {
        const QString path = folder + u'/' + name;
        QString reason;
        if (!platform::writeDefaultTemplate(name, path, &reason)) {
            *error = u"Не удалось записать шаблон %1: %2"_s.arg(QDir::toNativeSeparators(path), reason);
            return false;
        }
    }
    return true;
}

} // namespace cli

#include "cli/DefaultTemplates.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace cli {

QStringList defaultTemplateNames()
{
    return {u"calc.xltx"_s, u"menucalc.xltx"_s};
}

bool writeDefaultTemplates(const QString &folder, QString *error)
{
    // TEMPLATES CALL SITE: the workbook layer's template writer goes here.
    Q_UNUSED(folder);
    Q_UNUSED(error);
    return true;
}

} // namespace cli

/*
 * Joins the error box lines unchanged, so a line break inside text pushes the name further down.
 */
#include "shell/ErrorBoxText.h"

using namespace Qt::StringLiterals;

namespace shell {

QString errorBoxTitle()
{
    return u"Меновар"_s;
}

QString errorBoxText(const QString &text, const QString &name, const QString &procedure, int code)
{
    return text + u'\n' + name + u'\n' + procedure + u'\n' + u"Код: "_s + QString::number(code);
}

} // namespace shell

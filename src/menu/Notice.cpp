#include "menu/Notice.h"

#include "shell/ErrorBox.h"

using namespace Qt::StringLiterals;

namespace menu {

Notice programNotice(const QString &text, platform::Icon icon)
{
    return {u"Себестой"_s, text, icon};
}

Notice errorBoxNotice(const QString &text, const QString &window, const QString &procedure)
{
    return {u"Меновар"_s, shell::errorBoxText(text, window, procedure, 0), platform::Icon::Error};
}

Notice dataNotice(const shell::Error &error)
{
    return programNotice(error.text);
}

} // namespace menu

/*
 * Builds the notices of the menu's work, taking titles and error wording from the shell so they
 * match the program's other boxes.
 */
#include "menu/Notice.h"

#include "shell/ErrorBoxText.h"
#include "shell/ProgramTitle.h"

using namespace Qt::StringLiterals;

namespace menu {

Notice programNotice(const QString &text, platform::Icon icon)
{
    return {shell::programTitle(), text, icon};
}

Notice errorBoxNotice(const QString &text, const QString &window, const QString &procedure)
{
    return {shell::errorBoxTitle(), shell::errorBoxText(text, window, procedure, 0), platform::Icon::Error};
}

Notice dataNotice(const shell::Error &error)
{
    // Only the error's text is carried over, with the default of no icon.
    return programNotice(error.text);
}

} // namespace menu

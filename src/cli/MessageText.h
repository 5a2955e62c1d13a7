#pragma once
// A message of the program as the command line prints it on the error stream: its kind (by its
// icon), its title and its text, one line break for each of the text's line breaks.

#include "platform/Dialogs.h"

#include <QString>

namespace cli {

// "Ошибка (title): text\n"; "Предупреждение" for a warning, "Сообщение" otherwise.
QString messageText(const QString &title, const QString &text, platform::Icon icon);

} // namespace cli

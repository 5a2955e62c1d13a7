#pragma once
// A message that the menu's work has for the user: the window shows it as a box with its
// title and icon, the command line prints its text. A refusal is the last notice of its report.

#include "platform/Dialogs.h"
#include "shell/Result.h"

#include <QList>
#include <QString>

namespace menu {

struct Notice
{
    QString title;
    QString text;
    platform::Icon icon = platform::Icon::None;

    friend bool operator==(const Notice &, const Notice &) = default;
};

using Notices = QList<Notice>;

// A plain box of the program ("Себестой").
Notice programNotice(const QString &text, platform::Icon icon = platform::Icon::None);
// The program's error box ("Меновар": the text, the window and procedure names, "Код: 0").
Notice errorBoxNotice(const QString &text, const QString &window, const QString &procedure);
// A failure of the data layer: its text (naming the file) in a plain box of the program.
Notice dataNotice(const shell::Error &error);

} // namespace menu

#pragma once
// What a costing command has to tell the user, given back instead of shown: the window shows
// each message in its box, the command line prints it.

#include "platform/Dialogs.h"

#include <QList>
#include <QString>

namespace costing {

struct Message
{
    QString title;
    QString text;
    platform::Icon icon = platform::Icon::None;

    bool operator==(const Message &) const = default;
};
using Messages = QList<Message>;

// The program's standard error box: title "Меновар", four lines, the error icon.
Message errorBox(const QString &text, const QString &name = QString(), const QString &procedure = QString(),
                 int code = 0);
// A failed step of a document: "Возникла ошибка: " + why, error icon, title "Себестой".
Message documentError(const QString &why);

// Shows every message in order through the dialogs in force.
void showMessages(const Messages &messages);

} // namespace costing

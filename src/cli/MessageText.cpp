#include "cli/MessageText.h"

using namespace Qt::StringLiterals;

namespace cli {

QString messageText(const QString &title, const QString &text, platform::Icon icon)
{
    QString kind;
    switch (icon) {
    case platform::Icon::Error: kind = u"Ошибка"_s; break;
    case platform::Icon::Warning: kind = u"Предупреждение"_s; break;
    default: kind = u"Сообщение"_s; break;
    }
    // Message texts separate their lines with CR (or CR LF); one line break each on a terminal.
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return kind + u" ("_s + title + u"): "_s + body + u'\n';
}

} // namespace cli

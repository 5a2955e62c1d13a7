#include "cli/StreamDialogs.h"

#include "cli/MessageText.h"

using namespace Qt::StringLiterals;

namespace cli {

StreamDialogs::StreamDialogs(QTextStream &err, platform::Answer questionAnswer)
    : m_err(err), m_questionAnswer(questionAnswer)
{
}

platform::Answer StreamDialogs::message(const QString &title, const QString &text, platform::Icon icon,
                                        platform::Buttons buttons)
{
    ++m_count;
    m_err << messageText(title, text, icon);

    if (buttons == platform::Buttons::Ok) {
        m_err.flush();
        return platform::Answer::Ok;
    }
    using platform::Answer;
    const bool yes = m_questionAnswer == Answer::Yes || m_questionAnswer == Answer::Ok;
    Answer a = m_questionAnswer;
    if (buttons == platform::Buttons::OkCancel)
        a = yes ? Answer::Ok : Answer::Cancel;
    else if (buttons == platform::Buttons::YesNo)
        a = yes ? Answer::Yes : Answer::No;
    const QString answer = a == platform::Answer::Yes  ? u"Да"_s
                         : a == platform::Answer::No   ? u"Нет"_s
                         : a == platform::Answer::Ok   ? u"ОК"_s
                                                       : u"Отмена"_s;
    m_err << u"  ответ: "_s << answer << u'\n';
    m_err.flush();
    return a;
}

std::optional<QString> StreamDialogs::input(const QString &title, const QString &prompt, const QString &)
{
    ++m_count;
    m_err << u"Запрос ("_s << title << u"): "_s << prompt << u"\n  ответ: отмена\n"_s;
    m_err.flush();
    return std::nullopt;
}

} // namespace cli

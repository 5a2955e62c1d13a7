/*
 * Turns message boxes and input boxes into lines on a text stream, so that code asking through
 * platform::Dialogs runs without waiting for anyone. Each call writes its text, flushes the stream
 * and returns at once: a message with an answer derived from the one given to the constructor, an
 * input box with no value. Both raise the same counter.
 */
#include "cli/StreamDialogs.h"

using namespace Qt::StringLiterals;

namespace cli {

StreamDialogs::StreamDialogs(QTextStream &err, platform::Answer questionAnswer)
    : m_err(err), m_questionAnswer(questionAnswer)
{
}

platform::Answer StreamDialogs::message(const QString &title, const QString &text, platform::Icon icon,
                                        platform::Buttons buttons, std::optional<platform::Answer>)
{
    ++m_count;
    QString kind;
    switch (icon) {
    case platform::Icon::Error: kind = u"Ошибка"_s; break;
    case platform::Icon::Warning: kind = u"Предупреждение"_s; break;
    default: kind = u"Сообщение"_s; break;
    }
    // Message texts separate their lines with CR (or CR LF); one line break each on a terminal.
    QString body = text;
    // CR LF goes first: replacing lone CRs first would turn each pair into two line breaks.
    body.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    m_err << kind << u" ("_s << title << u"): "_s << body << u'\n';

    if (buttons == platform::Buttons::Ok) {
        m_err.flush();
        return platform::Answer::Ok;
    }
    using platform::Answer;
    // Yes and OK count as the same consent: a fixed Yes becomes Ok in an OkCancel box and a fixed
    // No becomes Cancel. Button sets not handled below get the fixed answer unchanged.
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

#pragma once
// The dialogs of the command line: every message box of the shared code is written to the
// error stream instead of being shown; questions get a fixed answer, input boxes are cancelled.

#include "platform/Dialogs.h"

#include <QTextStream>

namespace cli {

class StreamDialogs : public platform::Dialogs
{
public:
    // `questionAnswer` answers every Yes/No (or Yes/No/Cancel, OK/Cancel) question.
    explicit StreamDialogs(QTextStream &err, platform::Answer questionAnswer = platform::Answer::No);

    platform::Answer message(const QString &title, const QString &text, platform::Icon icon,
                             platform::Buttons buttons,
                             std::optional<platform::Answer> defaultButton = std::nullopt) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &proposed) override;

    int messageCount() const { return m_count; }

private:
    QTextStream &m_err;
    platform::Answer m_questionAnswer;
    int m_count = 0;
};

// Installs a StreamDialogs for the lifetime of the object.
class ScopedStreamDialogs : public StreamDialogs
{
public:
    explicit ScopedStreamDialogs(QTextStream &err, platform::Answer questionAnswer = platform::Answer::No)
        : StreamDialogs(err, questionAnswer), m_previous(platform::setDialogs(this))
    {
    }
    ~ScopedStreamDialogs() override { platform::setDialogs(m_previous); }
    ScopedStreamDialogs(const ScopedStreamDialogs &) = delete;
    ScopedStreamDialogs &operator=(const ScopedStreamDialogs &) = delete;

private:
    platform::Dialogs *m_previous;
};

} // namespace cli

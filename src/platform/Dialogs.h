#pragma once
// The one road every message box and input box of the program takes. The desktop program
// installs QtDialogs; tests install a recorder with scripted answers.

#include <QList>
#include <QString>
#include <optional>

namespace platform {

enum class Icon { None, Information, Question, Warning, Error };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };
// What an input box takes: any text, or a number with a fraction (a "." typed is the comma).
enum class InputKind { Text, Decimal };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // `defaultButton`: the button Enter presses; nothing leaves it to the platform (the first
    // affirmative one). A question that deletes something makes «Нет» the default.
    virtual Answer message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                           std::optional<Answer> defaultButton = std::nullopt) = 0;
    // Returns nothing when the user cancels.
    virtual std::optional<QString> input(const QString &title, const QString &prompt, const QString &proposed,
                                         InputKind kind = InputKind::Text) = 0;
};

// The dialogs in force; never null (a silent default that answers "Ok"/"No" stands in until one is set).
Dialogs &dialogs();
// Installs d (not owned); nullptr restores the silent default. Returns the previous one.
Dialogs *setDialogs(Dialogs *d);

// Shortcuts used all over the program.
inline void showMessage(const QString &title, const QString &text, Icon icon = Icon::None)
{
    dialogs().message(title, text, icon, Buttons::Ok);
}
inline bool askYesNo(const QString &title, const QString &text, Icon icon = Icon::Question)
{
    return dialogs().message(title, text, icon, Buttons::YesNo) == Answer::Yes;
}
// A question before something is deleted or replaced: «Нет» is the default button, so that an
// Enter pressed out of habit keeps what is there.
inline bool askToDelete(const QString &title, const QString &text, Icon icon = Icon::Question)
{
    return dialogs().message(title, text, icon, Buttons::YesNo, Answer::No) == Answer::Yes;
}

// Records every message and answers from a script; for tests and batch runs.
class RecordingDialogs : public Dialogs
{
public:
    struct Message
    {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        std::optional<Answer> defaultButton = std::nullopt;
    };
    struct Input
    {
        QString title;
        QString prompt;
        QString proposed;
        InputKind kind = InputKind::Text;
    };

    Answer message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                   std::optional<Answer> defaultButton = std::nullopt) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &proposed,
                                 InputKind kind = InputKind::Text) override;

    // Answers given in order; when the queue is empty: Yes for questions, Ok otherwise.
    QList<Answer> answers;
    // Input answers in order (nullopt = cancel); when empty: cancel.
    QList<std::optional<QString>> inputAnswers;

    QList<Message> messages;
    QList<Input> inputs;

    void clear()
    {
        messages.clear();
        inputs.clear();
        answers.clear();
        inputAnswers.clear();
    }
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

// Installs a RecordingDialogs for the lifetime of the object.
class ScopedRecordingDialogs : public RecordingDialogs
{
public:
    ScopedRecordingDialogs() : m_previous(setDialogs(this)) {}
    ~ScopedRecordingDialogs() override { setDialogs(m_previous); }
    ScopedRecordingDialogs(const ScopedRecordingDialogs &) = delete;
    ScopedRecordingDialogs &operator=(const ScopedRecordingDialogs &) = delete;

private:
    Dialogs *m_previous;
};

} // namespace platform

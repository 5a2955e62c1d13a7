// Transitional: remove with Helpers.h when every area has moved.
#include "shell/Helpers.h"

#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/ProgramTitle.h"

namespace shell {

// pad4 makes the range decision; this wrapper turns its error into a blocking box.
QString Pad4(int n)
{
    const Result<QString> padded = pad4(n);
    if (padded)
        return *padded;
    platform::dialogs().message(programTitle(), padded.error().text, platform::Icon::Error, platform::Buttons::Ok);
    return QString();
}

std::optional<QString> decodeText(const QString &encoded, int offset, int *errorNumber)
{
    int error = 0;
    // Returning false makes a bad text come back as nullopt, with the reason kept for errorNumber.
    // A good text reports 0.
    std::optional<QString> text = decodeRecipeText(encoded, offset, [&error](int reason) {
        error = reason;
        return false;
    });
    if (errorNumber)
        *errorNumber = error;
    return text;
}

QString Code_Str(const QString &text)
{
    return encodeRecipeText(text, appState().codeOffset);
}

QString Set_Str(const QString &encoded)
{
    // The handler runs inside the decoding, at most once per text. If an installed hook lets
    // endProgram return, "No" also ends in an empty text.
    const std::optional<QString> text = decodeRecipeText(encoded, appState().codeOffset, [](int reason) {
        if (platform::dialogs().message(programTitle(), badRecipeTextQuestion(reason), platform::Icon::Error,
                                        platform::Buttons::YesNo)
            != platform::Answer::Yes)
            endProgram(1);
        return true;
    });
    return text.value_or(QString());
}

QString Month_Str(const QVariant &month, bool capitalise, bool genitive)
{
    bool ok = false;
    // Text is trimmed before conversion, so " 03 " gives 3. A value that does not convert gives an
    // empty string; the month's range is not checked here.
    const int m = month.typeId() == QMetaType::QString ? month.toString().trimmed().toInt(&ok) : month.toInt(&ok);
    if (!ok)
        return QString();
    return monthName(m, genitive ? MonthForm::Genitive : MonthForm::Nominative,
                     capitalise ? LetterCase::Capitalised : LetterCase::Lower);
}

} // namespace shell

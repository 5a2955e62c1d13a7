#pragma once
// Small stateless routines shared by the whole program: key padding and parsing, the
// four-digit character-code encoding of recipe text, multi-part outputs, month names and the
// numeric key filter.

#include <QString>
#include <QVariant>
#include <optional>

namespace shell {

// Text of n padded to four digits ("0007"); empty text (after a message) for five or more digits.
QString Pad4(int n);

// The first four-digit group of a tree key (characters 4..7); 0 for "" and "0".
int FirstNumOfKey(const QString &key);
// The last four-digit group of a tree key; 0 for "".
int LastNumOfKey(const QString &key);

// The installation offset of the encoding (appState().codeOffset).
int installationOffset();

// Pure forms, used by the importer, the demo and the fixtures: no messages.
// Each character becomes Pad4(code in Windows-1251 + offset); characters outside the code page
// are encoded as "?". The offset is expected in 0..999 (four digits always suffice).
QString encodeText(const QString &text, int offset);
// Nothing when a group is not a number or a code falls outside 0..255.
std::optional<QString> decodeText(const QString &encoded, int offset);
// The same; *errorNumber gets why a text does not decode (13: a group is not a number, 5: a code
// outside the code page), 0 when it does.
std::optional<QString> decodeText(const QString &encoded, int offset, int *errorNumber);

// With the installation offset. Set_Str asks "Внутренняя ошибка ... Продолжить?" on a bad
// text; "No" ends the program, "Yes" gives an empty text.
QString Code_Str(const QString &text);
QString Set_Str(const QString &encoded);

// How the program ends when the user answers "No" to an internal-error question. Replaceable
// so that tests can see the request without losing the process; nullptr restores std::exit.
using EndProgramHook = void (*)(int exitCode);
EndProgramHook setEndProgramHook(EndProgramHook hook);
void endProgram(int exitCode);

// Sum of the parts of an output such as "150/50" or "30\20/10" (decimal comma or point).
// Nothing when a part is not a number (an empty part after a trailing "/", a word) or the sum
// is beyond the range of numbers.
std::optional<double> SumPartsChecked(const QString &text);
// The same, with a part that is not a number counting as a sum of 0.
double SumParts(const QString &text);

// Russian month name of 1..12 (a number or its text, "03"); empty outside.
QString Month_Str(const QVariant &month, bool capitalise, bool genitive);

// Selects the whole text of the focused line edit, if any.
void SelectAllText();
// Control codes 0..26 and "0123456789," may be typed into a numeric field.
bool IsNumKey(int code);

} // namespace shell

#pragma once
// Transitional: the old names of the shared helpers, for the code that still calls them.
// Remove when every area has moved to TextHelpers.h, RecipeText.h and widgets/TextBoxHelpers.h.

#include "shell/EndProgram.h"
#include "shell/RecipeText.h"
#include "shell/TextHelpers.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace shell {

// pad4, with its message box on a number of five or more digits (and an empty text).
QString Pad4(int n);
inline int FirstNumOfKey(const QString &key) { return firstNumberOfKey(key); }
inline int LastNumOfKey(const QString &key) { return lastNumberOfKey(key); }

inline QString encodeText(const QString &text, int offset) { return encodeRecipeText(text, offset); }
inline std::optional<QString> decodeText(const QString &encoded, int offset) { return decodeRecipeText(encoded, offset); }
std::optional<QString> decodeText(const QString &encoded, int offset, int *errorNumber);

// With the installation offset of appState(). Set_Str asks badRecipeTextQuestion() on a bad
// text; "No" ends the program, "Yes" gives an empty text.
QString Code_Str(const QString &text);
QString Set_Str(const QString &encoded);

inline std::optional<double> SumPartsChecked(const QString &text) { return sumParts(text); }
inline double SumParts(const QString &text) { return sumParts(text).value_or(0.0); }

// The month as a number or its text ("03").
QString Month_Str(const QVariant &month, bool capitalise, bool genitive);

// Defined by the widgets library (widgets::selectAllText).
void SelectAllText();
inline bool IsNumKey(int code) { return isNumericKey(code); }

} // namespace shell

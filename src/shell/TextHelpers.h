#pragma once
// Small routines on texts and numbers that the whole program shares: the four-digit groups of
// the tree keys, multi-part outputs such as "150/50", Russian month names and the filter of
// what may be typed into a numeric field.

#include "shell/Result.h"

#include <QDate>
#include <QString>
#include <optional>

namespace shell {

// n padded to four characters ("0007", "0123", "9999"); an error for five or more.
Result<QString> pad4(int n);

// The first four-digit group of a tree key (characters 4..7 after the three-letter prefix);
// 0 for "" and "0".
int firstNumberOfKey(const QString &key);
// The last four-digit group of a tree key; 0 for "".
int lastNumberOfKey(const QString &key);

// The sum of the parts of an output: every "/" and "\" separates parts, each a number with a
// decimal comma or point ("150/50" is 200, "30\20/10" is 60). Nothing when a part is not a
// number (an empty part after a trailing "/", a word) or the sum is beyond the range of numbers.
std::optional<double> sumParts(const QString &text);

enum class MonthForm { Nominative, Genitive }; // март / марта
enum class LetterCase { Lower, Capitalised };  // марта / Марта

// The Russian name of month 1..12; empty for any other number.
QString monthName(int month, MonthForm form = MonthForm::Nominative, LetterCase letterCase = LetterCase::Lower);

// The date of a text in the form the program writes dates ("dd.MM.yyyy", digits and points only),
// read digit by digit: QDate's general parser costs more than the rest of a list of years of
// saved menus. Nothing for a text in any other form; an invalid date for a day that does not
// exist ("31.02.2024").
std::optional<QDate> dateInWrittenForm(const QString &text);

// True when the character of `code` may be typed into a numeric field: the control codes 0..26
// (backspace, enter...) and "0123456789,". The point is refused: the decimal separator is the comma.
bool isNumericKey(int code);

} // namespace shell

#pragma once
// The encoding in which the recipe tables store their text: every character becomes four
// digits, its Windows-1251 code plus the installation's offset (table Install of the recipe-base
// list). Text encoded with one offset decodes only with the same offset.

#include <QString>

#include <functional>
#include <optional>

namespace shell {

// Why a stored text does not decode, as the program has always numbered it.
constexpr int kRecipeTextNotANumber = 13;  // a group that is not a number
constexpr int kRecipeTextOutsidePage = 5;  // a code outside 0..255

// Four digits per character; a character outside the code page is encoded as "?". The offset is
// expected in 0..999, so that four digits always suffice.
QString encodeRecipeText(const QString &text, int offset);

// Asked when a stored text does not decode, with the number of the reason. True: go on with an
// empty text; false: give up on the text.
using BadRecipeTextHandler = std::function<bool(int errorNumber)>;

// The decoded text, four characters a character (a single trailing character is ignored, a
// trailing group of two or three is read as it is). When it does not decode: an empty text if
// `onBadText` says to go on (what was decoded so far is dropped), else nothing.
std::optional<QString> decodeRecipeText(const QString &encoded, int offset,
                                        const BadRecipeTextHandler &onBadText = {});

// The question a window asks when a recipe text does not decode ("Продолжить?").
QString badRecipeTextQuestion(int errorNumber);

} // namespace shell

#pragma once
// Keys of the recipe tree and the menu tree: a three-letter prefix and one to three groups of
// four digits ("blu" + Pad4(m) + Pad4(s)). The digit groups of "blu" mean a base and a recipe in
// the recipe tree, a variant and a product slot in the menu tree.

#include <QString>

namespace menu {

// Recipe tree.
QString rootKey();                              // "mbl0001"
QString baseKey(int b);                         // "bbl0001" + b
QString recipeKey(int b, int r);                // "blu" + b + r
QString productKey(int b, int r, int k);        // "pro" + b + r + k
// Menu tree.
QString variantKey(int m);                      // "mmn" + m
QString groupKey(int m, int g);                 // "smn" + m + g
QString dishKey(int m, int s);                  // "blu" + m + s

bool isMBase(const QString &key);
bool isBB(const QString &key);
bool isBl(const QString &key);
bool isPro(const QString &key);
bool isMMenu(const QString &key);
bool isSMenu(const QString &key);

// The number of the first group (the four characters after the prefix) and of the last group.
int FIndex(const QString &key);
int SIndex(const QString &key);

// Separator between a recipe name and its output in a recipe node: five blanks and "[".
inline constexpr char16_t kOutSeparator[] = u"     [";

// The recipe name of a recipe node: its text up to the first "     [", or the whole text.
QString recipeNameOfNodeText(const QString &text);
// The output of a recipe node: the text between its first "[" and the next "]" (empty when none).
QString outputOfNodeText(const QString &text);

} // namespace menu

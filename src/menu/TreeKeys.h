#pragma once
// Keys of the recipe tree and the menu tree: a three-letter prefix and one to three groups of
// four digits ("blu" + pad4(m) + pad4(s)). The digit groups of "blu" mean a base and a recipe in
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

bool isRootKey(const QString &key);             // "mbl"
bool isBaseKey(const QString &key);             // "bbl"
// "blu": a recipe in the recipe tree, a dish in the menu tree.
bool isDishKey(const QString &key);
bool isProductKey(const QString &key);          // "pro"
bool isVariantKey(const QString &key);          // "mmn"
bool isGroupKey(const QString &key);            // "smn"

// The number of the first group (the four characters after the prefix) and of the last group;
// 0 when they are not a number.
int firstGroupOfKey(const QString &key);
int lastGroupOfKey(const QString &key);

} // namespace menu

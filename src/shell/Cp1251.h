#pragma once
// The Windows-1251 (Cyrillic) code page: the single-byte codes of stored text. A fixed table of
// our own, since Qt 6 core carries no converter for it.

#include <QByteArray>
#include <QString>

namespace shell {

// The character of a code 0..255 (0x98, unassigned in the code page, maps to U+0098).
char16_t cp1251ToUnicode(unsigned char code);
// The code of a character in the code page, or -1 when the page has no such character.
int unicodeToCp1251(char32_t ch);

// Whole texts; a character outside the code page becomes '?'.
QByteArray toCp1251(const QString &text);
QString fromCp1251(const QByteArray &bytes);

} // namespace shell

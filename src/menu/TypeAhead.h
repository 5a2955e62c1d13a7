#pragma once
// The type-ahead text of the recipe tree and the scans over node texts it drives.

#include <QString>
#include <QStringList>

namespace menu {

// Backspace (8) drops the last character, Esc (27) empties the text, any other character is
// appended.
QString updateSearchText(const QString &searchText, QChar typed);

// Index of the first text from `from` onwards (or, backwards, from `from` down to 0) that
// contains `search` ignoring case; -1 when none. An empty search matches the first candidate.
int findForward(const QStringList &texts, int from, const QString &search);
int findBackward(const QStringList &texts, int from, const QString &search);

} // namespace menu

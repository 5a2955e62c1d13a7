/*
 * Edits the search text one character at a time and scans node texts for it, without wrapping
 * round at either end.
 */
#include "menu/TypeAhead.h"

namespace menu {

QString updateSearchText(const QString &searchText, QChar typed)
{
    if (typed.unicode() == 8)
        return searchText.isEmpty() ? searchText : searchText.chopped(1);
    if (typed.unicode() == 27)
        return QString();
    return searchText + typed;
}

int findForward(const QStringList &texts, int from, const QString &search)
{
    for (int i = qMax(0, from); i < texts.size(); ++i) {
        if (texts[i].contains(search, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

int findBackward(const QStringList &texts, int from, const QString &search)
{
    // A start beyond the end is pulled back to the last text; a start of -1 skips the loop.
    for (int i = qMin(from, int(texts.size()) - 1); i >= 0; --i) {
        if (texts[i].contains(search, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace menu

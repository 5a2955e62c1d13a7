/*
 * Converts between A1-style addresses and row and column numbers counted from 1. Parsing goes
 * through two templates, so UTF-16 and narrow text obey the same rules, and a range is read as one
 * or two cells. Formatting goes the other way and builds its column part in one shared helper. The
 * parsers check limits and report failure by returning false; the formatters check nothing, so
 * callers must pass valid numbers.
 */
#include "platform/WorkbookAddress.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

// Writes row and col only on success, so a failed parse leaves the caller's values as they were.
template<typename Ch>
bool parseCell(const Ch *p, const Ch *end, int *row, int *col)
{
    if (p < end && *p == Ch('$'))
        ++p;
    long long c = 0;
    int letters = 0;
    while (p < end) {
        Ch ch = *p;
        if (ch >= Ch('a') && ch <= Ch('z'))
            ch = Ch(ch - Ch('a') + Ch('A'));
        if (ch < Ch('A') || ch > Ch('Z'))
            break;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1 * 26 + 2 = 28.
        c = c * 26 + (ch - Ch('A') + 1);
        if (++letters > 3)
            return false;
        ++p;
    }
    if (letters == 0)
        return false;
    if (p < end && *p == Ch('$'))
        ++p;
    long long r = 0;
    int digits = 0;
    while (p < end && *p >= Ch('0') && *p <= Ch('9')) {
        r = r * 10 + (*p - Ch('0'));
        if (++digits > 7)
            return false;
        ++p;
    }
    // The whole text must be used up, so "B5x" fails, as do "B", "5" and "B0".
    if (digits == 0 || p != end || r < 1 || r > kMaxRow || c > kMaxColumn)
        return false;
    *row = int(r);
    *col = int(c);
    return true;
}

template<typename Ch>
bool parseRange(const Ch *begin, const Ch *end, CellRange *range)
{
    const Ch *colon = std::find(begin, end, Ch(':'));
    int r1, c1, r2, c2;
    if (!parseCell(begin, colon, &r1, &c1))
        return false;
    if (colon == end) {
        r2 = r1;
        c2 = c1;
    } else if (!parseCell(colon + 1, end, &r2, &c2)) {
        return false;
    }
    *range = CellRange{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

std::string columnLetters(int col)
{
    std::string s;
    while (col > 0) {
        // Subtracting 1 first makes up for the missing zero digit: 28 gives "B", then 1 gives "A"
        // in front. Zero or less yields an empty string.
        int rem = (col - 1) % 26;
        s.insert(s.begin(), char('A' + rem));
        col = (col - 1) / 26;
    }
    return s;
}

} // namespace

bool parseCellAddress(QStringView text, int *row, int *col)
{
    return parseCell(text.utf16(), text.utf16() + text.size(), row, col);
}

bool parseCellAddress(std::string_view text, int *row, int *col)
{
    return parseCell(text.data(), text.data() + text.size(), row, col);
}

bool parseRangeAddress(QStringView text, CellRange *range)
{
    return parseRange(text.utf16(), text.utf16() + text.size(), range);
}

bool parseRangeAddress(std::string_view text, CellRange *range)
{
    return parseRange(text.data(), text.data() + text.size(), range);
}

std::string cellRef(int row, int col)
{
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, row);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return columnLetters(col) + std::string(buf, res.ptr);
}

QString cellAddress(int row, int col, bool absolute)
{
    const QString letters = QString::fromLatin1(columnLetters(col));
    const QString digits = QString::number(row);
    if (absolute)
        return u'$' + letters + u'$' + digits;
    return letters + digits;
}

QString rangeAddress(const CellRange &range, bool absolute)
{
    QString first = cellAddress(range.row1, range.col1, absolute);
    if (range.row1 == range.row2 && range.col1 == range.col2)
        return first;
    return first + u':' + cellAddress(range.row2, range.col2, absolute);
}

QString columnName(int col)
{
    return QString::fromLatin1(columnLetters(col));
}

bool parseColumnName(QStringView letters, int *col)
{
    // Surrounding spaces are accepted here, unlike in cell addresses, but "$" is not.
    letters = letters.trimmed();
    if (letters.isEmpty() || letters.size() > 3)
        return false;
    int c = 0;
    for (const QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return false;
        c = c * 26 + (u - u'A' + 1);
    }
    if (c > kMaxColumn)
        return false;
    *col = c;
    return true;
}

} // namespace platform

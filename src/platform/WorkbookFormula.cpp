/*
 * Rewrites the text of a formula as it reads after moving by a number of rows and columns.
 * shiftFormula() goes through the text once from left to right and appends to the output: quoted
 * text and bracketed parts are copied whole, and each run of identifier characters is taken as one
 * token. A token that parses as a cell, or two that form a column or row range, is split into
 * Parts, shifted and written back; other tokens are copied unchanged. The helpers work on bytes
 * and keep no state between calls.
 */
#include "platform/WorkbookFormula.h"

#include "platform/WorkbookAddress.h"
#include "platform/WorkbookXml.h"

#include <cctype>

namespace platform::xlsx {

namespace {

bool isAlpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token; otherwise an "A1" at
// the end of a Cyrillic name would be split off and shifted. '$' is included so that "$A$8" is one
// token.
bool isIdentStart(char c)
{
    return isAlpha(c) || c == '_' || c == '\\' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}
bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c) || c == '.';
}

// One coordinate of a reference, column or row, counted from 1; absolute records a '$' that
// shifting must respect and output must restore.
struct Part
{
    bool absolute = false;
    long long value = 0;
};

// "$AB" or "AB" as a column number.
bool parseColumn(std::string_view s, Part *p)
{
    p->absolute = !s.empty() && s.front() == '$';
    if (p->absolute)
        s.remove_prefix(1);
    // Three letters are enough for the last column: XFD = 24 * 676 + 6 * 26 + 4 = 16384, while XFE
    // is 16385 and is turned down at the end.
    if (s.empty() || s.size() > 3)
        return false;
    long long c = 0;
    for (char ch : s) {
        if (!isAlpha(ch))
            return false;
        c = c * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
    }
    p->value = c;
    return c <= kMaxColumn;
}

bool parseRow(std::string_view s, Part *p)
{
    p->absolute = !s.empty() && s.front() == '$';
    if (p->absolute)
        s.remove_prefix(1);
    // The last row, 1048576, has seven digits. Longer text is refused before it is converted.
    if (s.empty() || s.size() > 7)
        return false;
    for (char ch : s)
        if (!isDigit(ch))
            return false;
    p->value = parseInt(s).value_or(0);
    return p->value >= 1 && p->value <= kMaxRow;
}

// A cell reference token: column part then row part.
bool splitCell(std::string_view s, Part *col, Part *row)
{
    // "$A$8" is cut at the first character after the letters into "$A" and "$8". A missing half is
    // an empty string, which both parsers reject, so "A" or "8" alone is no cell.
    size_t i = 0;
    if (i < s.size() && s[i] == '$')
        ++i;
    while (i < s.size() && isAlpha(s[i]))
        ++i;
    return parseColumn(s.substr(0, i), col) && parseRow(s.substr(i), row);
}

// There is no zero digit in column names, hence the c - 1: 28 gives 27 % 26 = 1, 'B', then 27 / 26
// = 1, 'A', so "AB".
std::string columnText(long long c)
{
    std::string s;
    while (c > 0) {
        s.insert(s.begin(), char('A' + (c - 1) % 26));
        c = (c - 1) / 26;
    }
    return s;
}

// Moves a relative part and leaves an absolute one; false when the result is off the sheet. Row 2
// moved by -3 becomes -1, and the caller writes #REF!.
bool shiftPart(Part *p, int offset, long long max)
{
    if (!p->absolute)
        p->value += offset;
    return p->value >= 1 && p->value <= max;
}

std::string colOut(const Part &p)
{
    return (p.absolute ? "$" : "") + columnText(p.value);
}
std::string rowOut(const Part &p)
{
    return (p.absolute ? "$" : "") + formatInt(p.value);
}

// Scans a token that may be a reference: letters, digits, '$' (a row range starts with digits).
size_t scanToken(std::string_view f, size_t i)
{
    while (i < f.size() && isIdentChar(f[i]))
        ++i;
    return i;
}

} // namespace

// Moved by one row and one column, "A2+$B$1" becomes "B3+$B$1". References that are shifted come
// out in capitals, whatever their case was.
std::string shiftFormula(std::string_view f, int dr, int dc)
{
    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    const size_t n = f.size();
    while (i < n) {
        const char c = f[i];
        if (c == '"' || c == '\'') {
            // String literal or quoted sheet name; a doubled quote stays inside.
            size_t j = i + 1;
            // An unclosed quote runs to the end of the text, so the rest is copied without change.
            while (j < n) {
                if (f[j] == c) {
                    if (j + 1 < n && f[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.append(f.substr(i, j - i));
            i = j;
            continue;
        }
        // Brackets are counted because they nest, as in Table1[[#Data],[Qty]]; column titles
        // inside may look like cells and must not shift.
        if (c == '[') {
            size_t j = i;
            int depth = 0;
            for (; j < n; ++j) {
                if (f[j] == '[')
                    ++depth;
                else if (f[j] == ']' && --depth == 0) {
                    ++j;
                    break;
                }
            }
            out.append(f.substr(i, j - i));
            i = j;
            continue;
        }
        if (isIdentStart(c) || isDigit(c)) {
            // A number literal that is not a row range is copied whole (with its exponent).
            const bool prevIdent = !out.empty() && (isIdentChar(out.back()) || out.back() == ')');
            size_t j = scanToken(f, i);
            std::string_view tok = f.substr(i, j - i);
            const char next = j < n ? f[j] : '\0';
            // Names that look like cells are let through here: LOG10( would otherwise parse as
            // column LOG, row 10, and a sheet called Q1 before '!' as cell Q1.
            if (prevIdent || next == '(' || next == '!' || next == '[') {
                out.append(tok);
                i = j;
                continue;
            }
            Part col, row;
            // Whole columns (A:C) and rows (1:3) have to be tried as a pair, as neither half is a
            // cell by itself. One end off the sheet turns the whole range into a single #REF!. For
            // "A1:B2" both tests fail, and the corners are shifted one at a time with the ':'
            // copied between them.
            if (next == ':') {
                size_t k = scanToken(f, j + 1);
                std::string_view tok2 = f.substr(j + 1, k - j - 1);
                Part a, b;
                if (parseColumn(tok, &a) && parseColumn(tok2, &b)) {
                    if (shiftPart(&a, dc, kMaxColumn) && shiftPart(&b, dc, kMaxColumn))
                        out += colOut(a) + ":" + colOut(b);
                    else
                        out += "#REF!";
                    i = k;
                    continue;
                }
                if (parseRow(tok, &a) && parseRow(tok2, &b)) {
                    if (shiftPart(&a, dr, kMaxRow) && shiftPart(&b, dr, kMaxRow))
                        out += rowOut(a) + ":" + rowOut(b);
                    else
                        out += "#REF!";
                    i = k;
                    continue;
                }
            }
            if (splitCell(tok, &col, &row)) {
                if (shiftPart(&col, dc, kMaxColumn) && shiftPart(&row, dr, kMaxRow))
                    out += colOut(col) + rowOut(row);
                else
                    out += "#REF!";
                i = j;
                continue;
            }
            if (isDigit(c) && (next == '+' || next == '-') && (tok.back() == 'E' || tok.back() == 'e')) {
                // 1E+5: the exponent belongs to the number.
                size_t k = j + 1;
                while (k < n && isDigit(f[k]))
                    ++k;
                out.append(f.substr(i, k - i));
                i = k;
                continue;
            }
            out.append(tok);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace platform::xlsx

#include "platform/WorkbookTextFit.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace platform::xlsx {

namespace {

// Advance widths of Arial in thousandths of the font size.
constexpr short kAsciiWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' .. '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // digits
    278, 278, 584, 584, 584, 556, 1015,                                             // ':' .. '@'
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                // A .. M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                // N .. Z
    278, 278, 278, 469, 556, 333,                                                   // '[' .. '`'
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                // a .. m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                // n .. z
    334, 260, 334, 584};                                                            // '{' .. '~'

// А .. Я, then а .. я.
constexpr short kCyrillicWidths[64] = {
    667, 656, 667, 542, 677, 667, 923, 604, 719, 719, 583, 656, 833, 722, 778, 719,
    667, 722, 611, 635, 760, 667, 740, 667, 917, 938, 792, 885, 656, 719, 1010, 722,
    556, 573, 531, 365, 583, 556, 669, 458, 559, 559, 438, 583, 688, 552, 556, 542,
    556, 500, 458, 500, 823, 500, 573, 521, 802, 823, 625, 719, 521, 510, 750, 542};

// Bold letters are a little wider; the estimate errs on the wide side throughout.
constexpr double kBoldFactor = 1.08;
constexpr double kSafety = 1.04;

int charWidth(char16_t c)
{
    if (c >= 0x20 && c < 0x7f)
        return kAsciiWidths[c - 0x20];
    if (c >= 0x0410 && c <= 0x044f)
        return kCyrillicWidths[c - 0x0410];
    switch (c) {
    case u'Ё': return 667;
    case u'ё': return 556;
    case u'«':
    case u'»':
    case u'–': return 556;
    case u'—': return 1000;
    case u'№': return 1073;
    case u'\u00a0': return 278;
    default: return 1000; // anything else: a wide letter
    }
}

} // namespace

double columnWidthPoints(double width)
{
    return std::floor(width * 7 + 5) * 0.75;
}

double textWidthPoints(QStringView text, double fontSize, bool bold)
{
    long units = 0;
    for (const QChar c : text)
        units += charWidth(c.unicode());
    return double(units) / 1000 * fontSize * (bold ? kBoldFactor : 1.0) * kSafety;
}

int wrappedLines(const QString &text, double widthPoints, double fontSize, bool bold)
{
    if (widthPoints <= 0)
        return int(text.count(u'\n')) + 1;
    const double space = textWidthPoints(u" ", fontSize, bold);
    int lines = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        ++lines;
        double used = 0;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            double w = textWidthPoints(word, fontSize, bold);
            if (used > 0 && used + space + w <= widthPoints) {
                used += space + w;
                continue;
            }
            if (used > 0)
                ++lines;
            // A word wider than the cell is broken over as many lines as it needs.
            while (w > widthPoints) {
                ++lines;
                w -= widthPoints;
            }
            used = w;
        }
    }
    return std::max(1, lines);
}

double lineHeightPoints(double fontSize)
{
    // Arial 10 gives 12.75 points a line; rounded up to a quarter point.
    return std::ceil(fontSize * 1.275 * 4) / 4;
}

} // namespace platform::xlsx

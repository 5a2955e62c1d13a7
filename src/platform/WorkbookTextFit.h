#pragma once
// How much room a wrapped text takes in a cell, estimated without a font engine (the command
// line has none): advance widths of Arial, which Liberation Sans matches metric for metric, for
// the Latin and Cyrillic letters, digits and the usual signs, a little wider than the truth, so
// that a row grown by the estimate never cuts a line off.

#include <QString>

namespace platform::xlsx {

// Width in points of a column `width` characters wide (the sheet's unit: digits of the default
// font, Arial 10 or Calibri 11, seven pixels each plus five pixels of padding, at 96 dpi).
double columnWidthPoints(double width);

// Width in points of one line of text.
double textWidthPoints(QStringView text, double fontSize, bool bold);

// Lines the text takes when wrapped at word boundaries into `widthPoints` (a word longer than a
// line is broken); every explicit line break starts a line. At least 1.
int wrappedLines(const QString &text, double widthPoints, double fontSize, bool bold);

// Height in points of one line of a font of that size, as spreadsheet programs give a row.
double lineHeightPoints(double fontSize);

} // namespace platform::xlsx

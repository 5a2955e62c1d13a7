#pragma once
// What an import of a price list did (or, in a preview or a trial run, would do), and the same as
// a text for the user.

#include "catalogue/PriceListLines.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cmath>

namespace catalogue {

// A price that moved by more than this share of the current one is pointed out.
inline constexpr double kFlaggedChangePercent = 30.0;

struct FlaggedPrice
{
    int line = 0;
    int productCode = 0;
    QString product;
    double before = 0;
    QString unitBefore;
    double after = 0;
    QString unitAfter;
    double percent = NAN; // per base unit; NaN when the price before was 0
};

struct SkippedLine
{
    int line = 0;
    QString code;
    QString name;
    QString reason;
};

struct RepeatedProduct
{
    int productCode = 0;
    QString product;
    QList<int> lines; // in file order: the last one gives the price
};

struct ImportReport
{
    int lines = 0;         // price lines read
    int withoutPrice = 0;  // rows without a price (headings)
    int withoutName = 0;   // rows with a price but neither code nor name (totals)
    int byCode = 0;
    int byName = 0;
    int picked = 0;        // products the user chose
    int unmatched = 0;
    int withoutUnit = 0;
    int toWrite = 0;       // lines with a product and a unit: one delivery row each
    int written = 0;       // rows written by the import (0 in a preview or trial run)
    int unchanged = 0;
    int changed = 0;       // flagged ones included
    int newPrices = 0;     // no delivery of this supplier before
    int olderThanCurrent = 0; // the supplier's current delivery is dated after the list
    QList<FlaggedPrice> flagged;
    QList<SkippedLine> skipped; // unmatched lines and lines without unit, in file order
    QList<RepeatedProduct> repeated;

    int matched() const { return byCode + byName + picked; }
};

struct ImportHeading
{
    QString file;
    QString format;   // SourceTable::format
    QString supplier;
    QDate date;
    PriceListMapping mapping;
};

enum class ReportStage {
    Preview, // nothing written yet
    TrialRun, // --dry-run: nothing will be
    Applied,
};

// The report as the command line prints it and the window shows it; each list shows at most
// `listed` entries (negative: all) and says how many more there are.
QString reportText(const ImportHeading &heading, const ImportReport &report, ReportStage stage, int listed = -1);

// The status line after the prices were written: «Цены прайс-листа записаны: 6 строк; поставщик:
// Молокозавод; дата поставки: 05.03.2024».
QString appliedStatusText(const ImportHeading &heading, const ImportReport &report);

// "12,50", "0,004": two decimals unless the price has more.
QString priceText(double price);
// "5, 9, 12"
QString numbersText(const QList<int> &numbers);

} // namespace catalogue

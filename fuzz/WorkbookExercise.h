#pragma once
// What the program does with a template, done on whatever opened: read every cell of the used
// range (bounded), write the kinds of cell the costing writes, frame a range, save, and open
// the saved bytes again. A workbook we wrote must always open, and a text must stay a text.

#include "FuzzSupport.h"

#include "platform/Workbook.h"

#include <QByteArray>

namespace fuzz {

inline void exerciseWorkbook(const QByteArray &bytes)
{
    platform::Workbook wb;
    QString error;
    if (!wb.openData(bytes, &error)) {
        FUZZ_CHECK(!error.isEmpty() && !wb.isOpen(), "a refused package says why");
        return;
    }
    const QStringList sheets = wb.sheetNames();
    FUZZ_CHECK(wb.activeSheet() >= 0 && wb.activeSheet() < qMax<qsizetype>(sheets.size(), 1), "active sheet exists");
    (void)wb.printArea();
    (void)wb.mergedRanges();
    const platform::CellRange used = wb.usedRange();
    if (used.isValid()) {
        const int lastRow = qMin(used.row2, used.row1 + 40);
        const int lastCol = qMin(used.col2, used.col1 + 20);
        for (int r = used.row1; r <= lastRow; ++r) {
            (void)wb.rowHeight(r);
            for (int c = used.col1; c <= lastCol; ++c) {
                (void)wb.cellKind(r, c);
                (void)wb.cellText(r, c);
                (void)wb.cellNumber(r, c);
                (void)wb.cellFormula(r, c);
                (void)wb.numberFormat(r, c);
                (void)wb.isBold(r, c);
                (void)wb.border(r, c, platform::Edge::Bottom);
            }
        }
    }

    // The costing's writes: hostile texts, numbers, a text formula, fonts, a framed block.
    const QString formulaLike = QStringLiteral("=HYPERLINK(\"http://x\";\"y\")");
    const QString quoted = QStringLiteral("\"; =1+1; \"");
    wb.setString(2, 1, formulaLike);
    wb.setNumber(3, 2, 12.5);
    wb.setTextFormula(4, 3, quoted);
    wb.setBold(2, 1);
    wb.setItalic(3, 2);
    wb.setRowHeight(2, 30);
    if (wb.select(QStringLiteral("A2:C4"))) {
        wb.FrameSelection();
        wb.InnerLinesSelection();
    }
    QByteArray saved;
    if (!wb.saveData(&saved, &error))
        return; // refused with a reason: nothing written
    platform::Workbook back;
    FUZZ_CHECK(back.openData(saved, &error), "a saved workbook opens again");
    back.setActiveSheet(wb.activeSheet());
    FUZZ_CHECK(back.cellKind(2, 1) == platform::CellKind::Text, "a text beginning with = stays a text");
    FUZZ_CHECK_TEXT(back.cellText(2, 1), formulaLike, "the text is kept as written");
    FUZZ_CHECK(back.cellFormula(2, 1).isEmpty(), "no formula from a text");
    FUZZ_CHECK_TEXT(back.cellText(4, 3), quoted, "a text formula shows its text");
}

} // namespace fuzz

#pragma once
// Workbooks filled from OOXML templates: our stand-in for the spreadsheet application.
//
// A template (.xltx, or a workbook .xlsx) is opened, cells of its active sheet are written by
// address ("B5") or by row and column (from 1), and the result is saved as a workbook (.xlsx).
// Everything of the template that is not written stays as it was: other sheets, merged cells,
// column widths, page set-up, print area. The same class reads a saved workbook back.
//
// No call throws or shows a message: a failing call returns false (or an empty value) and
// lastError() says why, in words fit for the user.

#include "platform/WorkbookAddress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace platform {

enum class Edge { Left, Top, Bottom, Right };
enum class BorderLine { None, Thin, Medium, Thick, Other };
enum class CellKind { Empty, Number, Text, Boolean, Error };
enum class HAlign { General, Left, Center, Right };

class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Opens a template or a workbook; a template's bytes are kept in memory per path (and read
    // again when the file changes). On failure the object is left closed.
    bool open(const QString &path, QString *error = nullptr);
    bool openData(const QByteArray &bytes, QString *error = nullptr);
    // Starts a new workbook of one empty worksheet named `sheetName` (fit for a sheet name).
    bool create(const QString &sheetName = QStringLiteral("Лист1"), QString *error = nullptr);
    bool isOpen() const;
    // Writes the workbook (.xlsx content whatever the name) whole or not at all.
    bool save(const QString &path, QString *error = nullptr);
    // The package as save() would write it.
    bool saveData(QByteArray *bytes, QString *error = nullptr);
    QString lastError() const;

    // Sheets in workbook order; cells are written to and read from the active one, which is
    // the sheet the workbook opens on.
    QStringList sheetNames() const;
    int activeSheet() const;
    // The first worksheet in workbook order (a chart sheet before it is passed over); -1 when
    // the workbook has none.
    int firstWorksheet() const;
    bool setActiveSheet(int index);
    // A name fit for a sheet, made from any text: the characters a sheet name cannot hold
    // become "_", at most 31 characters, and distinct (ignoring case) from every name of
    // `taken` by a " (2)", " (3)", ... at its end. "Лист" for a text with nothing left.
    static QString sheetNameFor(const QString &text, const QStringList &taken = {});
    // Refused for a name that is not fit (see sheetNameFor) or that another sheet carries.
    bool renameSheet(int index, const QString &name);
    // Appends a copy of worksheet `index` as it is now (cells, formats, merged areas, page
    // set-up, the print area and the other names that refer to it) under `name`; the new
    // sheet's index, -1 when refused. Copy the template's sheet before filling it to get
    // several sheets made from one.
    int copySheet(int index, const QString &name);

    // --- Writing -------------------------------------------------------------------------
    // A written cell keeps its format; a new cell takes the format of its row or column.
    bool setNumber(int row, int col, double value);
    bool setNumber(QStringView address, double value);
    // Always a text, even when it begins with "=". Control characters are dropped; an empty
    // text empties the cell; a text of several lines wraps and its row grows to show it.
    bool setString(int row, int col, const QString &text);
    bool setString(QStringView address, const QString &text);
    // A formula (without or with the leading "=") with the value it shows.
    bool setFormula(int row, int col, const QString &formula, const QString &shownText);
    bool setFormula(int row, int col, const QString &formula, double shownValue);
    bool setFormula(QStringView address, const QString &formula, const QString &shownText);
    // The formula ="<text>" that shows text as it is (150/50 stays text, not a date or a
    // fraction): double quotes inside are doubled, so the text can never become a formula.
    bool setTextFormula(int row, int col, const QString &text);
    bool setTextFormula(QStringView address, const QString &text);
    // Empties a cell; its format stays.
    bool clearCell(int row, int col);

    bool setBold(int row, int col, bool on = true);
    bool setBold(QStringView address, bool on = true);
    bool setItalic(int row, int col, bool on = true);
    bool setItalic(QStringView address, bool on = true);
    // Wrapping grows the row, now and whenever a text is written, until the text shows whole.
    bool setWrap(int row, int col, bool on = true);
    // A number format by its code, as the file keeps it ("0.000", "0.00", "General").
    bool setNumberFormat(int row, int col, const QString &code);
    bool setHorizontalAlignment(int row, int col, HAlign align);
    bool setEdge(int row, int col, Edge edge, BorderLine line);
    // Height in points (0 < points <= 409).
    bool setRowHeight(int row, double points);
    // Width in characters (0 < width <= 255), of that column alone.
    bool setColumnWidth(int col, double width);
    // Grows the row until every wrapped text of it shows whole (never shrinks it); the
    // widths of the columns and merged areas and the fonts of the cells decide.
    bool fitRowHeight(int row);
    // The formats of row `fromRow` from column col1 to col2 given to row `toRow`: every
    // cell's format, the merged areas that lie inside that part of the row, the height.
    bool copyRowFormat(int fromRow, int toRow, int col1, int col2);

    // Merged areas. A new one may not overlap another.
    bool merge(const CellRange &range);
    // Splits every merged area the range touches; how many were split.
    int unmerge(const CellRange &range);

    // The selection the two border routines act on ("A8:L12", "$A$8:L12" or one cell). A
    // merged area that the range cuts is taken in whole.
    bool select(QStringView range);
    bool select(const CellRange &range);
    CellRange selection() const;
    // Medium outer frame of the selection, left, top, bottom and right. On a merged area every
    // cell of the area carries the frame's edges.
    bool FrameSelection();
    // Thin inside horizontal lines of the selection; a selection of one row has none.
    bool InnerLinesSelection();

    // The print area of the active sheet, as the defined name holds it ("'Лист'!$A$1:$L$40").
    QString printArea() const;
    bool setPrintArea(const CellRange &range);
    // The rows and columns repeated on every printed page ("'Лист'!$6:$7"); empty when none.
    QString printTitles() const;
    // The cells a defined name of the workbook (or of the active sheet) stands for, when it
    // names a range of the active sheet; nothing otherwise. Templates mark optional places
    // with such names. A name of whole columns ("$H:$H") gives rows 1 to kMaxRow, one of whole
    // rows ("$6:$7") columns 1 to kMaxColumn.
    std::optional<CellRange> namedRange(const QString &name) const;

    // --- Reading -------------------------------------------------------------------------
    CellKind cellKind(int row, int col) const;
    CellKind cellKind(QStringView address) const;
    // The columns of the row's cells that hold a value (cells with a format alone left out), in
    // order: a sheet is read cell by cell without walking the empty ones.
    QList<int> columnsWithValues(int row) const;
    // The value as text: a text as it stands, a number with a decimal point ("12.5"), a
    // formula's shown value; empty for an empty cell.
    QString cellText(int row, int col) const;
    QString cellText(QStringView address) const;
    std::optional<double> cellNumber(int row, int col) const;
    std::optional<double> cellNumber(QStringView address) const;
    // Formula text without "="; empty when the cell holds none.
    QString cellFormula(int row, int col) const;
    QString cellFormula(QStringView address) const;
    bool isBold(int row, int col) const;
    bool isBold(QStringView address) const;
    bool isItalic(int row, int col) const;
    bool isItalic(QStringView address) const;
    bool isWrapped(int row, int col) const;
    // Format code of the cell's number format ("General", "0.00", ...).
    QString numberFormat(int row, int col) const;
    QString numberFormat(QStringView address) const;
    BorderLine border(int row, int col, Edge edge) const;
    BorderLine border(QStringView address, Edge edge) const;
    // A height or width the sheet sets; nullopt when it is left to the default.
    std::optional<double> rowHeight(int row) const;
    std::optional<double> columnWidth(int col) const;
    QList<CellRange> mergedRanges() const;
    // Rows and columns that hold cells (values or formats); invalid for an empty sheet.
    CellRange usedRange() const;

    // Drops the remembered template bytes (tests; a changed file is noticed anyway).
    static void clearTemplateCache();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_openError; // why the last open failed
};

// For tests: while an object lives, every save fails half-way with `message` (after part of
// the file was written), to prove that no partial file is left behind.
class ScopedWorkbookSaveFailure
{
public:
    explicit ScopedWorkbookSaveFailure(const QString &message);
    ~ScopedWorkbookSaveFailure();
    ScopedWorkbookSaveFailure(const ScopedWorkbookSaveFailure &) = delete;
    ScopedWorkbookSaveFailure &operator=(const ScopedWorkbookSaveFailure &) = delete;

private:
    QString m_previous;
};

} // namespace platform

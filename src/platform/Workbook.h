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
    bool setActiveSheet(int index);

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
    // Height in points (0 < points <= 409).
    bool setRowHeight(int row, double points);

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
    // The cells a defined name of the workbook (or of the active sheet) stands for, when it
    // names a range of the active sheet; nothing otherwise. Templates mark optional places
    // with such names.
    std::optional<CellRange> namedRange(const QString &name) const;

    // --- Reading -------------------------------------------------------------------------
    CellKind cellKind(int row, int col) const;
    CellKind cellKind(QStringView address) const;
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

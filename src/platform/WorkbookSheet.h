#pragma once
// One worksheet part in memory: its rows and cells indexed by number, every row and cell with
// its r and in ascending order, merged areas and column formats at hand.

#include "platform/WorkbookAddress.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::xlsx {

struct RowEntry
{
    pugi::xml_node node;
    std::map<int, pugi::xml_node> cells;
};

struct ColumnFormat
{
    int min = 0;
    int max = 0;
    long long style = 0;
    std::optional<double> width;
};

class Sheet
{
public:
    QString name;
    std::string part;
    bool isWorksheet = false; // chart sheets and the like are carried along untouched
    bool modified = false;
    std::set<std::pair<int, int>> ownFormulas; // formulas written here keep their shown value

    // Parses the part and puts rows and cells in order (giving each its r).
    bool load(const QByteArray &bytes, QString *error);
    // The part as it is now; the dimension follows the cells.
    QByteArray save();

    pugi::xml_node find(int row, int col) const;
    const RowEntry *row(int row) const;
    RowEntry &ensureRow(int row);
    // A new cell takes the format `style` (0: none).
    pugi::xml_node ensureCell(int row, int col, long long style);
    // The format a new cell of the row and column gets (unchecked index): the row's when it
    // has one, else the column's.
    long long defaultStyle(pugi::xml_node rowNode, int col) const;

    // Every member of the shared-formula group si gets its own formula text.
    void expandShared(const std::string &si);
    // A cell's formula text; a shared group member's is the group's, moved to the cell.
    std::string formulaOf(int row, int col, pugi::xml_node cell) const;
    // Template formulas lose their cached values (they are computed again when the workbook
    // is opened); those in ownFormulas keep theirs. Returns the number of cells that refer to
    // the shared strings.
    long long dropStaleValues();

    CellRange usedRange() const;
    std::optional<double> columnWidth(int col) const;
    // A column's width, the sheet's default for one the sheet does not size.
    double effectiveColumnWidth(int col) const;
    double defaultRowHeight() const { return m_defaultRowHeight; }
    // The height the row shows: its own, else the sheet's default.
    double effectiveRowHeight(int row) const;
    void setRowHeight(int row, double points);
    // Column `col` alone gets `width` (in characters); a column range of the sheet holding it
    // is split around it, its format kept.
    void setColumnWidth(int col, double width);
    const std::vector<CellRange> &merges() const { return m_merges; }
    // The caller has made sure that the range overlaps no merged area.
    void addMerge(const CellRange &range);
    // Splits every merged area that the range touches; the number split.
    int removeMergesTouching(const CellRange &range);
    // The sheet is no longer one of the selected tabs (a copied sheet would be grouped).
    void clearTabSelection();
    // The merged area holding the cell, or the cell itself.
    CellRange areaOf(int row, int col) const;
    // The range grown until no merged area sticks out of it.
    CellRange expandToMerges(CellRange r) const;

private:
    void readColumns();

    pugi::xml_document m_doc;
    pugi::xml_node m_sheetData;
    std::map<int, RowEntry> m_rows;
    std::vector<CellRange> m_merges;
    std::vector<ColumnFormat> m_cols;
    double m_defaultRowHeight = 15;
    double m_defaultColumnWidth = 8.43;
};

} // namespace platform::xlsx

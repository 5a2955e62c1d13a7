#pragma once
// Cell addresses of a worksheet: "B5", "$A$8", ranges "A8:L12". Rows and columns count from 1.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace platform {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

struct CellRange
{
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;

    bool isValid() const { return row1 >= 1 && col1 >= 1 && row1 <= row2 && col1 <= col2; }
    bool contains(int row, int col) const
    {
        return row >= row1 && row <= row2 && col >= col1 && col <= col2;
    }
    bool intersects(const CellRange &o) const
    {
        return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
    }
    bool operator==(const CellRange &) const = default;
};

// "B5" or "$B$5" (letters in any case). False for anything else or outside the sheet.
bool parseCellAddress(QStringView text, int *row, int *col);
bool parseCellAddress(std::string_view text, int *row, int *col);
// "A8:L12", "$A$8:$L$12" or a single cell "A8"; the corners may be given in any order.
bool parseRangeAddress(QStringView text, CellRange *range);
bool parseRangeAddress(std::string_view text, CellRange *range);

// (5, 2) -> "B5"; absolute gives "$B$5".
QString cellAddress(int row, int col, bool absolute = false);
std::string cellRef(int row, int col);
// "A8:L12"; a one-cell range gives "A8".
QString rangeAddress(const CellRange &range, bool absolute = false);
// 1 -> "A", 27 -> "AA".
QString columnName(int col);
// "A" -> 1, "aa" -> 27 (letters in any case, surrounding blanks ignored); false for anything else
// or beyond the last column of a sheet.
bool parseColumnName(QStringView letters, int *col);

} // namespace platform

#pragma once
// A grid's columns fitted to its width: each column at least as wide as its caption and its cells
// need, so that no caption, date or price is cut; the free width shared by the stretching columns
// (the names), each at least a given number of letters wide; a width the user dragged kept (never
// narrower than its caption). The grid asks its window for the room of its columns and of a number
// of rows. A name longer than its column is elided and shows its whole text as its tooltip.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace widgets {
class EditGrid;
}

namespace catalogue {

class ColumnFitting : public QObject
{
public:
    // `rows`: how many rows the grid asks room for.
    ColumnFitting(widgets::EditGrid *grid, int rows);

    // Column `col` (1-based) takes a share of the free width and is at least `letters` letters
    // wide.
    void stretch(int col, int letters);
    // Column `col` keeps the width it has (the user's own, from the settings). Widths the user
    // drags are kept from then on.
    void keep(int col);
    bool keeps(int col) const { return m_kept.contains(col); }
    void setRows(int rows);

    // Fits the columns to the grid's width and contents; the grid's owner calls it after filling
    // the grid. Columns whose width does not change are left alone (nothing is repainted).
    void fit();
    // Measures the grid's wish again with the rows it holds now (the window's first size).
    void updatePreferredSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The caption's width, with the style's margins.
    int captionWidth(int col) const;
    // What column `col` needs: its caption and its cells, a stretching one its least width, a
    // kept one its own.
    int wantedWidth(int col, bool *stretches) const;

    widgets::EditGrid *m_grid;
    QObject *m_viewport = nullptr;
    QObject *m_header = nullptr;
    int m_rows;
    QList<int> m_kept;
    QList<std::pair<int, int>> m_stretching; // column, least width
    bool m_fitting = false;
    // Each caption's width by its text: the captions stay while the rows change with every
    // product. Forgotten when the header's font or style changes.
    mutable QHash<QString, int> m_captionWidths;
};

} // namespace catalogue

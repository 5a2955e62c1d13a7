#pragma once
// The product card's grids fitted to their columns: at least as wide as the visible columns (up
// to a sensible limit, beyond which they scroll), a few rows high, and a caption or cell too
// narrow for its text elided, with the whole text as its tooltip.

namespace widgets {
class EditGrid;
}

namespace catalogue {

void fitGridToColumns(widgets::EditGrid *grid, int rows);

} // namespace catalogue

#pragma once
// Table rows as clipboard text.
#include <string>

#include "base/StringGrid.h"

namespace tarn2 {

// The header rows of the grid, then rows first + count - 1 down to first
// (the table lists the newest result first, so a block comes out oldest
// first). Cells are joined by tabs and every row ends in CR LF. A count of 0
// or less gives the header rows alone; rows outside the grid are left out.
std::u16string GridRowsText(const IStringGrid& grid, int first, int count);

}  // namespace tarn2

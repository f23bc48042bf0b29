#pragma once
// Column widths of a string grid fitted to its texts.
#include "base/StringGrid.h"

namespace tarn2 {

// Every column becomes as wide as its widest text (header rows included) plus
// 15 pixels. Spare client width is then spread over the scrolling columns;
// a grid too narrow for the fitted widths keeps them and scrolls.
void FitGridColumns(IStringGrid& grid);

}  // namespace tarn2

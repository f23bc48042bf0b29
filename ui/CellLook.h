#pragma once
// How a data cell of a string grid stands out: its colours, and a mark shown
// after its text (not part of the cell's text, so copies leave it out).
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

namespace tarn2 {

struct TCellLook {
  QColor background, foreground;
  QString mark;
};
// By grid column and row; none for a cell drawn as usual.
using TCellLookFn = std::function<std::optional<TCellLook>(int col, int row)>;

}  // namespace tarn2

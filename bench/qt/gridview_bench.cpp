// Filling the window's grid with 65,535 rows of 7 columns, fitting its
// columns and painting it once, against the same fill and fit of the
// in-memory grid. The counter "vs_memory_grid" is the ratio of the two
// times, measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "archive/GridFit.h"
#include "archive/MemoryGrid.h"
#include "ui/StringGridView.h"

namespace tarn2 {
namespace {

constexpr int kCols = 7;

std::vector<std::u16string> Texts(int rows) {
  std::vector<std::u16string> t;
  t.reserve(size_t(rows) * kCols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) t.push_back(QString("%1.%2 r%3").arg(c).arg(r % 97).arg(r).toStdU16String());
  return t;
}

// What the result table does: rows, columns, header and cells in one update.
void Fill(IStringGrid& g, const std::vector<std::u16string>& texts, int rows, bool fit) {
  g.BeginUpdate();
  g.SetRowCount(rows);
  g.SetColCount(kCols);
  g.SetFixedRows(1);
  g.SetFixedCols(3);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c) g.SetCell(c, r, texts[size_t(r) * kCols + size_t(c)]);
  g.EndUpdate();
  if (fit) FitGridColumns(g);
}

double Seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Arg 1 with FitGridColumns, 0 without (the fill and the paint alone).
void BM_GridViewFill(benchmark::State& state) {
  const bool fit = state.range(1) != 0;
  const int rows = int(state.range(0)) + 1;
  const auto texts = Texts(rows);
  TStringGridView view;
  view.resize(900, 600);
  view.show();
  TMemoryGrid memory;
  memory.SetClientWidth(view.ClientWidth());
  double viewTotal = 0, memoryTotal = 0;
  for (auto _ : state) {
    viewTotal += Seconds([&] {
      Fill(view, texts, rows, fit);
      view.viewport()->repaint();
    });
    memoryTotal += Seconds([&] { Fill(memory, texts, rows, fit); });
  }
  state.counters["vs_memory_grid"] = viewTotal / memoryTotal;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridViewFill)->Args({65535, 1})->Args({65535, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn2

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

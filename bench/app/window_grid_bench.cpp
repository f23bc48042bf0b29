// The main window's result grid filled with 65,535 rows of seven columns and
// fitted (FitGridColumns), against the same fill and fit of the in-memory
// grid. Two ways in: cell by cell through the grid interface, and through
// the link's UpdateResultGrid over 65,535 moisture results. The counter
// "vs_memory_grid" is the ratio of the two times in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "archive/GridFit.h"
#include "archive/MemoryGrid.h"
#include "qt/QtComPort.h"
#include "support/MainFormAccess.h"
#include "ui/StringGridView.h"

namespace tarn2::bench {
namespace {

using test::Child;
using test::FormAccess;

constexpr int kRows = 65535;
constexpr int kCols = 7;

double Seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<std::u16string> Texts() {
  std::vector<std::u16string> t;
  t.reserve(size_t(kRows + 1) * kCols);
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      t.push_back(QString(QStringLiteral("%1.%2 Ж%3")).arg(c).arg(r % 97).arg(r).toStdU16String());
  return t;
}

void FillDirect(IStringGrid& g, const std::vector<std::u16string>& texts) {
  g.BeginUpdate();
  g.SetRowCount(kRows + 1);
  g.SetColCount(kCols);
  g.SetFixedRows(1);
  g.SetFixedCols(3);
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kCols; ++c) g.SetCell(c, r, texts[size_t(r) * kCols + size_t(c)]);
  g.EndUpdate();
  FitGridColumns(g);
}

std::shared_ptr<ITarn2> LinkWithResults() {
  auto link = TTarn2Base::Create(std::make_unique<TQtComPort>());
  const char name[] = "Pine";
  for (int i = 0; i < kRows; ++i) {
    TArchResult a;
    a.data.Num = uint16_t(i + 1);
    a.data.Idx = uint16_t(i + 1);
    a.data.datetime = 700000000u + uint32_t(i) * 60u;
    a.data.data = int16_t(100 + i % 900);
    a.data.flags = uint8_t(((i % 4) << 1) | ((1 + i % 9) << 3));  // moisture, sensor, count
    std::copy(name, name + 4, a.data.MatName.begin());
    link->Store().Append(std::move(a));
  }
  return link;
}

// The grid as the window lays it out: the table view of a shown window.
struct TShownWindow {
  TBenchEnv env;
  TMainForm form{env.Env()};
  TStringGridView* grid = Child<TStringGridView>(form, "BasicGrid");  // found once, outside the timing
  TShownWindow() {
    form.resize(1024, 700);
    FormAccess::ShowTableView(form);
    form.show();
    WaitExposed(form);
  }
};

void BM_WindowGridDirect(benchmark::State& state) {
  const auto texts = Texts();
  TShownWindow w;
  TMemoryGrid memory;
  memory.SetClientWidth(w.grid->ClientWidth());
  double viewTotal = 0, memoryTotal = 0;
  for (auto _ : state) {
    viewTotal += Seconds([&] {
      FillDirect(*w.grid, texts);
      w.grid->viewport()->repaint();
    });
    memoryTotal += Seconds([&] { FillDirect(memory, texts); });
  }
  state.counters["vs_memory_grid"] = viewTotal / memoryTotal;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WindowGridDirect)->Unit(benchmark::kMillisecond);

void BM_WindowGridUpdateResultGrid(benchmark::State& state) {
  auto link = LinkWithResults();
  TShownWindow w;
  TMemoryGrid memory;
  memory.SetClientWidth(w.grid->ClientWidth());
  double viewTotal = 0, memoryTotal = 0;
  for (auto _ : state) {
    viewTotal += Seconds([&] {
      link->UpdateResultGrid(0, *w.grid);
      FitGridColumns(*w.grid);
      w.grid->viewport()->repaint();
    });
    memoryTotal += Seconds([&] {
      link->UpdateResultGrid(0, memory);
      FitGridColumns(memory);
    });
  }
  if (w.grid->RowCount() != kRows + 1 || w.grid->ColCount() != kCols)
    state.SkipWithError("the table has not the expected shape");
  state.counters["vs_memory_grid"] = viewTotal / memoryTotal;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WindowGridUpdateResultGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn2::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

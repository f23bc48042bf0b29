// Filling the result table: UpdateResultGrid into the in-memory grid, against
// a baseline that formats the same cells with snprintf into a flat vector of
// strings. The counter "vs_snprintf" is the ratio of the two times, measured
// in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/MemoryGrid.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

namespace tarn2 {
namespace {

// The fourth name is 25 letters long, the most the "%.25s" in SnprintfTable prints; the others are
// shorter.
constexpr const char* kNames[] = {"\xC1\xE5\xF0\xE5\xE7\xE0", "Pine", "\xD2\xFF\xE6\xE5\xEB\xFB\xE9",
                                  "ABCDEFGHIJKLMNOPQRSTUVWXY"};
constexpr const char* kSensors[] = {"Sonde", "Planar", "Volumetric", "Built-in"};

// Builds n results whose fields vary by index, so neither side formats the same row twice in a
// row.
std::vector<TArchResult> MoistureResults(size_t n) {
  std::vector<TArchResult> v(n);
  for (size_t i = 0; i < n; ++i) {
    TBaseResult& r = v[i].data;
    r.Num = uint16_t(i);
    r.Idx = uint16_t(i);
    r.datetime = uint32_t(769268730 + 97 * i);
    // Spreads values over the whole int16 range: i=0 gives -32768 and i=1 gives 7919-32768 =
    // -24849.
    r.data = int16_t(int(i * 7919 % 65536) - 32768);
    // Bits 1–2 take i%4 and bits 3–7 take i%32, so the pattern repeats every 32 rows.
    r.flags = uint8_t(((i % 4) << 1) | ((i % 32) << 3));
    const char* name = kNames[i % 4];
    // Copies at most the field's size; a shorter name leaves the field's remaining bytes as they
    // were.
    std::memcpy(r.MatName.data(), name, std::min(std::strlen(name), r.MatName.size()));
  }
  return v;
}

// The same rows and cells, formatted the plain way.
void SnprintfTable(const std::vector<TArchResult>& results, std::vector<std::string>& cells) {
  // One header row plus one row per result, seven cells each; c starts at 7 so row 0 is left as it
  // is.
  cells.resize((results.size() + 1) * 7);
  char buf[64];
  size_t c = 7;
  for (const TArchResult& a : results) {
    const TBaseResult& r = a.data;
    const TDevDateTime t = DevSecsToDevDateTime(r.datetime);
    std::snprintf(buf, sizeof buf, "%02d.%02d.%d", t.Day, t.Month, 2000 + t.Year);
    cells[c++].assign(buf);
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.Hour, t.Minute);
    cells[c++].assign(buf);
    std::snprintf(buf, sizeof buf, "%u", unsigned(r.Num));
    cells[c++].assign(buf);
    std::snprintf(buf, sizeof buf, "%.25s", reinterpret_cast<const char*>(r.MatName.data()));
    cells[c++].assign(buf);
    std::snprintf(buf, sizeof buf, "%.1f", r.data / 10.0);
    cells[c++].assign(buf);
    cells[c++].assign(kSensors[r.Sensor()]);
    std::snprintf(buf, sizeof buf, "%d", r.Count());
    cells[c++].assign(buf);
  }
}

// Times runs calls together and returns the mean per call.
template <class F>
double SecondsPerRun(F&& run, int runs) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

// Times only UpdateResultGrid per iteration, then runs the snprintf table the same number of
// times; "vs_snprintf" is the ratio of the two means, so 40 ms against 20 ms per run gives 2.0.
void BM_UpdateResultGrid(benchmark::State& state) {
  test::FakeComPort::State port;
  auto link = TTarn2Base::Create(std::make_unique<test::FakeComPort>(port));
  link->Store() = MoistureResults(size_t(state.range(0)));
  TMemoryGrid grid;
  link->UpdateResultGrid(0, grid);  // first fill outside the timing: cells exist
  std::vector<std::string> cells;
  SnprintfTable(link->Store().Results(), cells);

  double grid_total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    link->UpdateResultGrid(0, grid);
    grid_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Reads row 1's fourth cell so the fill cannot be optimised away.
    benchmark::DoNotOptimize(grid.CellRef(3, 1).data());
  }
  // At least 1 keeps the means from dividing by zero.
  const int runs = int(std::max<int64_t>(state.iterations(), 1));
  const double baseline = SecondsPerRun(
      [&] {
        SnprintfTable(link->Store().Results(), cells);
        // Index 8 is the second cell of the first result row.
        benchmark::DoNotOptimize(cells[8].data());
      },
      runs);
  // The header row is not counted.
  state.counters["rows"] = double(grid.RowCount() - 1);
  state.counters["vs_snprintf"] = (grid_total / runs) / baseline;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateResultGrid)->Arg(65535)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first call outside the loop sizes the strings, so the loop measures reformatting into
// existing cells.
void BM_SnprintfBaseline(benchmark::State& state) {
  const auto results = MoistureResults(size_t(state.range(0)));
  std::vector<std::string> cells;
  SnprintfTable(results, cells);
  for (auto _ : state) {
    SnprintfTable(results, cells);
    benchmark::DoNotOptimize(cells[8].data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SnprintfBaseline)->Arg(65535)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn2

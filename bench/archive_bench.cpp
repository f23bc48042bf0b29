// Archive store and file: load, save and duplicate removal at a full meter
// archive (65,535 results) and at 1,000,000, each beside a plain baseline
// measured in the same run:
//   LoadFromFile       vs fread of the same number of bytes
//   SaveToFile         vs fwrite of the same bytes, and fwrite + fsync
//                      (the save flushes to disk before it replaces a file)
//   RemoveDuplicates   vs std::sort of the same records as 40-byte structs
// LoadFromFile also reports the memory the store holds per result.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

namespace {

using namespace tarn2;
namespace fs = std::filesystem;

struct Link {
  test::FakeComPort::State port;
  std::shared_ptr<TTarn2Base> link = TTarn2Base::Create(std::make_unique<test::FakeComPort>(port));
};

// Results as a meter delivers them, oldest first; one in eight carries a
// comment too long for the string's inline buffer.
std::vector<TArchResult> MeterResults(size_t n) {
  std::vector<TArchResult> v(n);
  for (size_t i = 0; i < n; ++i) {
    TBaseResult& d = v[i].data;
    d.Num = uint16_t(i);
    d.Idx = uint16_t(i);
    d.datetime = uint32_t(700000000 + i);
    d.data = int16_t(i % 1000);
    d.flags = uint8_t((i % 3 == 0) | (1 << 1) | (5 << 3));
    std::memcpy(d.MatName.data(), "Pine", 4);
    d.CRC = uint32_t(i * 2654435761u);
    if (i % 8 == 0) v[i].Comment = u"Проба у окна";
  }
  return v;
}

fs::path BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("tarn2-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// One archive file per size, written once.
const fs::path& ArchiveFor(size_t n) {
  static std::map<size_t, fs::path> files;
  auto& p = files[n];
  if (p.empty()) {
    p = BenchDir() / ("in-" + std::to_string(n) + ".tarn2");
    Link l;
    l.link->Store() = MeterResults(n);
    l.link->SaveToFile(p);
  }
  return p;
}

size_t HeapInUse() {
#if defined(__GLIBC__)
  const auto m = mallinfo2();
  return m.uordblks + m.hblkhd;
#else
  return 0;
#endif
}

void BM_LoadFromFile(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const fs::path& file = ArchiveFor(n);
  Link l;
  size_t heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    l.link->Store() = TResultStore();  // a fresh store, capacity included
    const size_t before = HeapInUse();
    state.ResumeTiming();
    benchmark::DoNotOptimize(l.link->LoadFromFile(file));
    state.PauseTiming();
    heap = HeapInUse() - before;
    state.ResumeTiming();
  }
  if (l.link->Store().size() != n) state.SkipWithError("load failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(file)));
  state.counters["heap_B_per_result"] = double(heap) / double(n);
  state.counters["sizeof_TArchResult"] = double(sizeof(TArchResult));
}

void BM_FreadBaseline(benchmark::State& state) {
  const fs::path& file = ArchiveFor(size_t(state.range(0)));
  std::vector<char> buf(fs::file_size(file));
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
    std::fclose(f);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

void BM_SaveToFile(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  Link l;
  l.link->Store() = MeterResults(n);
  const fs::path out = BenchDir() / "out.tarn2";
  for (auto _ : state) l.link->SaveToFile(out);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(out)));
}

void FwriteBaseline(benchmark::State& state, bool sync) {
  const size_t size = fs::file_size(ArchiveFor(size_t(state.range(0))));
  const std::vector<char> buf(size, 'x');
  const fs::path out = BenchDir() / "plain.bin";
  for (auto _ : state) {
    std::FILE* f = std::fopen(out.c_str(), "wb");
    std::fwrite(buf.data(), 1, buf.size(), f);
    if (sync) {
      std::fflush(f);
      ::fsync(::fileno(f));
    }
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
void BM_FwriteBaseline(benchmark::State& state) { FwriteBaseline(state, false); }
void BM_FwriteFsyncBaseline(benchmark::State& state) { FwriteBaseline(state, true); }

// The meter's results merged with a saved file of the same results, which
// stands newest first and carries the comments.
std::vector<TArchResult> MergedTwice(size_t n) {
  auto v = MeterResults(n);
  for (auto& r : v) r.Comment.clear();
  auto saved = MeterResults(n);
  std::reverse(saved.begin(), saved.end());
  v.insert(v.end(), std::make_move_iterator(saved.begin()), std::make_move_iterator(saved.end()));
  return v;
}

// Duplicate removal of a copy of the given store, which holds n results
// once each.
void RemoveDuplicatesOf(benchmark::State& state, const std::vector<TArchResult>& store, size_t n) {
  TResultStore held;
  for (auto _ : state) {
    state.PauseTiming();
    held = store;
    state.ResumeTiming();
    benchmark::DoNotOptimize(held.RemoveDuplicates(int32_t(n)));
  }
  if (held.size() != n) state.SkipWithError("wrong survivor count");
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(store.size()));
}

void BM_RemoveDuplicates(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  RemoveDuplicatesOf(state, MergedTwice(n), n);
}

// A download: the meter's results oldest first, with one in fifty stored
// twice, half of those next to the original and half copied from far back.
std::vector<TArchResult> DownloadWithCopies(size_t n) {
  const auto results = MeterResults(n);
  std::vector<TArchResult> v;
  v.reserve(n + n / 50);
  uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (size_t i = 0; i < n; ++i) {
    v.push_back(results[i]);
    v.back().Comment.clear();
    if (i % 50 == 49) v.push_back(v[next() % 2 ? v.size() - 1 : next() % v.size()]);
  }
  return v;
}

void BM_RemoveDuplicatesDownload(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  RemoveDuplicatesOf(state, DownloadWithCopies(n), n);
}

// The meter's record as a plain struct: 40 bytes, no padding needed.
struct PlainRecord {
  uint16_t Num, Idx;
  uint32_t datetime;
  int16_t data;
  uint8_t flags;
  char MatName[25];
  uint32_t CRC;
};
static_assert(sizeof(PlainRecord) == 40);

void BM_SortBaseline(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::vector<PlainRecord> merged;
  for (const auto& r : MergedTwice(n)) {
    PlainRecord p{};
    p.Num = r.data.Num;
    p.Idx = r.data.Idx;
    p.datetime = r.data.datetime;
    p.data = r.data.data;
    p.flags = r.data.flags;
    p.CRC = r.data.CRC;
    merged.push_back(p);
  }
  std::vector<PlainRecord> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = merged;
    state.ResumeTiming();
    std::sort(work.begin(), work.end(), [](const PlainRecord& a, const PlainRecord& b) {
      return a.datetime != b.datetime ? a.datetime > b.datetime : a.Num > b.Num;
    });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(2 * n));
}

#define SIZES Arg(65535)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LoadFromFile)->SIZES;
BENCHMARK(BM_FreadBaseline)->SIZES;
BENCHMARK(BM_SaveToFile)->SIZES;
BENCHMARK(BM_FwriteBaseline)->SIZES;
BENCHMARK(BM_FwriteFsyncBaseline)->SIZES;
BENCHMARK(BM_RemoveDuplicates)->SIZES;
BENCHMARK(BM_RemoveDuplicatesDownload)->SIZES;
BENCHMARK(BM_SortBaseline)->SIZES;

// Removes the scratch files when the program ends.
struct Cleanup {
  Cleanup() { BenchDir(); }  // the folder's name must outlive this object
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);
  }
} cleanup;

}  // namespace

// Archive download through the frame assembler and the link: the recorded
// byte stream of a full meter archive (65,535 results: the start reply and
// chunk replies of 50 or of 1,638 records, the largest chunk a frame holds)
// is fed in 4,096-byte pieces, the way the port hands bytes on. Nobody
// answers the link's next-chunk requests; the stream already holds every
// reply. Baseline in the same run: a plain copy of the same pieces into one
// buffer.
//   ns_per_record   time of the whole download divided by 65,535
//   x_copy          download time over the copy time of the same iterations
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"
#include "support/Replies.h"

namespace {

using namespace tarn2;
using Clock = std::chrono::steady_clock;

constexpr size_t kRecords = 65535;
constexpr size_t kPiece = 4096;

struct Recording {
  std::vector<std::vector<uint8_t>> pieces;
  size_t bytes = 0;
};

// The replies of one download, cut into the pieces the port delivers.
const Recording& RecordedDownload(size_t chunk) {
  static std::map<size_t, Recording> cache;
  Recording& rec = cache[chunk];
  if (!rec.pieces.empty()) return rec;

  std::vector<uint8_t> stream;
  auto append = [&](const TFrame& f) { stream.insert(stream.end(), f.begin(), f.end()); };
  uint16_t idx = 1;
  append(test::ArchStartReply(idx, uint16_t(kRecords), test::Rec(idx, 769268730, idx)));
  for (size_t left = kRecords - 1; left > 0;) {
    const size_t k = std::min(chunk, left);
    std::vector<TBaseResult> recs;
    for (size_t i = 0; i < k; ++i) {
      ++idx;
      recs.push_back(test::Rec(idx, 769268730 + idx, idx, uint8_t(idx & 1)));
    }
    append(test::ChunkReply(recs));
    left -= k;
  }
  for (size_t at = 0; at < stream.size(); at += kPiece) {
    const size_t n = std::min(kPiece, stream.size() - at);
    rec.pieces.emplace_back(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(at + n));
  }
  rec.bytes = stream.size();
  return rec;
}

double CopyPieces(const Recording& rec, std::vector<uint8_t>& into) {
  const auto t0 = Clock::now();
  size_t at = 0;
  for (const auto& p : rec.pieces) {
    std::memcpy(into.data() + at, p.data(), p.size());
    at += p.size();
  }
  benchmark::DoNotOptimize(into.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_LinkDownload(benchmark::State& state) {
  const Recording& rec = RecordedDownload(size_t(state.range(0)));
  std::vector<uint8_t> copy(rec.bytes);
  double linkSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    copySeconds += CopyPieces(rec, copy);

    test::FakeComPort::State portState;
    auto fake = std::make_unique<test::FakeComPort>(portState);
    test::FakeComPort* port = fake.get();
    auto link = TTarn2Base::Create(std::move(fake));
    bool complete = false;
    link->SetOnComplete([&](TOperationType e) { complete |= e == otArchReadComplete; });
    link->ReadData();

    const auto t0 = Clock::now();
    for (const auto& p : rec.pieces) port->Receive(p);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    linkSeconds += seconds;

    if (!complete || link->Store().size() != kRecords) {
      state.SkipWithError("the download did not complete");
      break;
    }
  }
  const double records = double(kRecords) * double(state.iterations());
  state.counters["ns_per_record"] = records > 0 ? linkSeconds * 1e9 / records : 0;
  state.counters["x_copy"] = copySeconds > 0 ? linkSeconds / copySeconds : 0;
  state.SetBytesProcessed(int64_t(rec.bytes) * int64_t(state.iterations()));
}
BENCHMARK(BM_LinkDownload)->Arg(50)->Arg(1638)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline on its own, for its absolute figure.
void BM_PlainCopy(benchmark::State& state) {
  const Recording& rec = RecordedDownload(size_t(state.range(0)));
  std::vector<uint8_t> copy(rec.bytes);
  double seconds = 0;
  for (auto _ : state) {
    const double s = CopyPieces(rec, copy);
    state.SetIterationTime(s);
    seconds += s;
  }
  const double records = double(kRecords) * double(state.iterations());
  state.counters["ns_per_record"] = records > 0 ? seconds * 1e9 / records : 0;
  state.SetBytesProcessed(int64_t(rec.bytes) * int64_t(state.iterations()));
}
BENCHMARK(BM_PlainCopy)->Arg(50)->Arg(1638)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// LoadFromFile against a plain fread of the same bytes, run in turns, best
// of five each:
//   tarn2-bench-load FILE
// prints "floor_ms=<fread> warm_ms=<fread> load_ms=<LoadFromFile>", the
// file in the page cache. floor reads into a fresh block, as the load fills
// an empty store; warm into a block whose pages are there already.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

using namespace tarn2;

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Into a fresh block (its pages new, as the store's are), or into one
// read into before.
double Fread(const char* file, size_t size, char* warm = nullptr) {
  const auto t = std::chrono::steady_clock::now();
  char* buf = warm ? warm : static_cast<char*>(std::malloc(size));
  std::FILE* f = std::fopen(file, "rb");
  if (!f || std::fread(buf, 1, size, f) != size) std::exit(1);
  std::fclose(f);
  const double ms = Ms(t);
  if (!warm) std::free(buf);
  return ms;
}

double Load(const char* file) {
  test::FakeComPort::State port;
  auto link = TTarn2Base::Create(std::make_unique<test::FakeComPort>(port));
  const auto t = std::chrono::steady_clock::now();
  if (!link->LoadFromFile(file)) std::exit(1);
  return Ms(t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarn2-bench-load FILE\n");
    return 2;
  }
  const size_t size = std::filesystem::file_size(argv[1]);
  double floor = 1e30, warm = 1e30, load = 1e30;
  std::vector<char> block(size);
  Fread(argv[1], size, block.data());  // the file into the page cache
  for (int round = 0; round < 5; ++round) {
    floor = std::min(floor, Fread(argv[1], size));
    warm = std::min(warm, Fread(argv[1], size, block.data()));
    load = std::min(load, Load(argv[1]));
  }
  std::printf("floor_ms=%.3f warm_ms=%.3f load_ms=%.3f\n", floor, warm, load);
  return 0;
}

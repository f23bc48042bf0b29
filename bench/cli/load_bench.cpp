// LoadFromFile against a plain fread of the same bytes, run in turns, best
// of five each:
//   tarn2-bench-load FILE
// prints "floor_ms=<fread> load_ms=<LoadFromFile>". Both start from a cold
// buffer of their own (the fread a fresh block, the load an empty store),
// with the file in the page cache.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

using namespace tarn2;

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double Fread(const char* file, size_t size) {
  const auto t = std::chrono::steady_clock::now();
  auto* buf = static_cast<char*>(std::malloc(size));
  std::FILE* f = std::fopen(file, "rb");
  if (!f || std::fread(buf, 1, size, f) != size) std::exit(1);
  std::fclose(f);
  const double ms = Ms(t);
  std::free(buf);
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
  double floor = 1e30, load = 1e30;
  Fread(argv[1], size);  // the file into the page cache
  for (int round = 0; round < 5; ++round) {
    floor = std::min(floor, Fread(argv[1], size));
    load = std::min(load, Load(argv[1]));
  }
  std::printf("floor_ms=%.3f load_ms=%.3f\n", floor, load);
  return 0;
}

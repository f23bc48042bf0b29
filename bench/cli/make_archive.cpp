// tarn2-bench-archive: writes an archive file of generated results for the
// command-line benchmarks, larger than any meter holds.
//   tarn2-bench-archive OUT FIRST COUNT asc|desc
// Result i (FIRST <= i < FIRST + COUNT) is the same in every file, so two
// files with overlapping ranges share exactly those results. desc writes
// them newest first, as a saved archive stands; asc as a meter sends them.
// One result in sixteen has a comment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Cp1251.h"
#include "archive/ResultStore.h"

using namespace tarn2;

namespace {

TArchResult Result(uint32_t i) {
  static const char16_t* const names[] = {u"Сосна", u"Бетон М200", u"Pine", u"Кирпич силикатный", u"Oak"};
  TArchResult a;
  TBaseResult& r = a.data;
  r.datetime = 700000000u + 7u * i;
  r.Num = uint16_t(i);
  r.Idx = uint16_t(i * 3u);
  const bool grad = i % 5 == 0;
  r.flags = uint8_t((grad ? 1 : 0) | ((i / 3 % 4) << 1) | ((i % 31 + 1) << 3));
  r.data = grad ? int16_t(i * 91 % 32000 - 2000) : int16_t(i * 37 % 1050 - 50);
  const std::string name = ToCp1251(names[i % 5]);
  std::memcpy(r.MatName.data(), name.data(), std::min(name.size(), r.MatName.size()));
  r.CRC = i * 2654435761u;
  if (i % 16 == 0) a.Comment = u"проба у окна " + std::u16string(1, char16_t(u'0' + i % 10));
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[4], "asc") != 0 && std::strcmp(argv[4], "desc") != 0)) {
    std::fprintf(stderr, "usage: tarn2-bench-archive OUT FIRST COUNT asc|desc\n");
    return 2;
  }
  const uint32_t first = uint32_t(std::strtoul(argv[2], nullptr, 10));
  const uint32_t count = uint32_t(std::strtoul(argv[3], nullptr, 10));
  const bool desc = std::strcmp(argv[4], "desc") == 0;
  TDeviceInfo meter;
  meter.DevType = 1;
  meter.SerialNumber = 0x0805;
  TResultStore store;
  store.Reserve(count);
  for (uint32_t k = 0; k < count; ++k) store.Append(Result(desc ? first + count - 1 - k : first + k));
  store.Save(argv[1], meter);
  return 0;
}

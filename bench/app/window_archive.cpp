// Writes an archive file of N results for the window benchmarks:
//   window_archive N FILE
// The results look like a meter's: a measurement every minute or two over
// the years, nine in ten of moisture, sixteen material names (Russian and
// Latin), the four sensors, 1 to 31 measurements each, no comments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "archive/ResultStore.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"

int main(int argc, char** argv) {
  using namespace tarn2;
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_archive N FILE\n");
    return 2;
  }
  const size_t n = std::strtoull(argv[1], nullptr, 10);
  const std::u16string_view names[] = {
      u"Береза",       u"Сосна", u"Ель обыкновенная", u"Дуб",         u"Лиственница",      u"Бетон М300", u"Кирпич",
      u"Песок речной", u"Oak",   u"Pine board 40",    u"Gypsum 12.5", u"Пиломатериал №12", u"ДСП",        u"Штукатурка",
      u"Ясень",        u"Клен"};
  std::vector<TArchResult> results(n);
  int64_t when = DateTimeToDevSecs(TDateTime{2020, 1, 1, 8, 0, 0, 0});
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (size_t i = 0; i < n; ++i) {
    TBaseResult& r = results[i].data;
    when += 45 + next() % 90;
    r.datetime = uint32_t(when);
    r.Num = uint16_t(1 + i % 65535);
    r.Idx = uint16_t(i);
    const bool grad = next() % 10 == 0;
    r.data = int16_t(grad ? next() % 30000 : next() % 1000);
    r.flags = uint8_t((grad ? 1 : 0) | (next() % 4) << 1 | (1 + next() % 31) << 3);
    if (!grad) {
      const std::string cp = ToCp1251(names[next() % 16]);
      std::copy_n(cp.begin(), std::min(cp.size(), r.MatName.size()), r.MatName.begin());
    }
  }
  try {
    TResultStore(std::move(results)).Save(argv[2], TDeviceInfo{});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_archive: %s\n", e.what());
    return 1;
  }
  return 0;
}

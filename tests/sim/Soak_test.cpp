// A thousand downloads in one process: a link, its port and a download's
// records, made and dropped a thousand times, leave the memory as it was
// after the first hundred.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include "device/Tarn2Base.h"
#include "sim/SimArchive.h"
#include "sim/SimComPort.h"

// The address sanitizer holds freed blocks back before reusing them, up to
// 256 MB; so much held back would read as growth here. A small hold-back
// keeps its checks and leaves what the program itself keeps.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }

namespace tarn2 {
namespace {

long RssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(Soak, AThousandDownloadsKeepTheMemoryFlat) {
  constexpr int kDownloads = 1000;
  constexpr size_t kResults = 200;
  auto meter = std::make_shared<TMeterSim>();
  ASSERT_TRUE(meter->SetArchive(GenerateArchive(kResults, 3)));
  long afterHundred = 0;
  for (int n = 1; n <= kDownloads; ++n) {
    auto port = std::make_unique<TSimComPort>(meter, "sim0");
    TSimComPort* line = port.get();
    auto link = TTarn2Base::Create(std::move(port));
    bool done = false;
    link->SetOnComplete([&](TOperationType e) { done = done || e == otArchReadComplete; });
    ASSERT_TRUE(link->Connect("sim0"));
    line->Pump();
    link->ReadData();
    line->Pump();
    ASSERT_TRUE(done) << "download " << n;
    ASSERT_EQ(link->Store().size(), kResults) << "download " << n;
    link->RemoveDuplicates();
    link->SetOnComplete(nullptr);
    if (n == 100) afterHundred = RssKb();
  }
  const long atEnd = RssKb();
  std::cout << "VmRSS after 100 downloads: " << afterHundred << " kB, after " << kDownloads << ": " << atEnd << " kB\n";
  ASSERT_GT(afterHundred, 0);
  EXPECT_LE(atEnd, afterHundred + afterHundred / 20);
}

}  // namespace
}  // namespace tarn2

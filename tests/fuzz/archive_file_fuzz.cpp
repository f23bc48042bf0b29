// The archive file loader on arbitrary file contents. A file that loads must
// save and load again to the same results, in a file of its own size (it was
// read to its last byte); one that is refused leaves nothing behind.
#include <array>
#include <memory>

#include "FuzzCheck.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

namespace tarn2 {
namespace {

std::shared_ptr<TTarn2Base> NewLink(test::FakeComPort::State& state) {
  return TTarn2Base::Create(std::make_unique<test::FakeComPort>(state));
}

// Results compared by their bytes: a NaN value is still the same value.
bool SameResults(const std::vector<TArchResult>& a, const std::vector<TArchResult>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    std::array<uint8_t, TBaseResult::kSize> x{}, y{};
    a[i].data.Encode(x.data());
    b[i].data.Encode(y.data());
    if (x != y || a[i].Comment != b[i].Comment) return false;
  }
  return true;
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  const auto file = fuzz::ScratchFolder() / "in.tarn2";
  const auto again = fuzz::ScratchFolder() / "again.tarn2";
  fuzz::WriteBytes(file, data, size);
  test::FakeComPort::State s1, s2;
  auto link = NewLink(s1);
  if (!link->LoadFromFile(file)) {
    FUZZ_CHECK(link->Store().empty());
    return 0;
  }
  link->SaveToFile(again);
  FUZZ_CHECK(std::filesystem::file_size(again) == size);
  auto back = NewLink(s2);
  FUZZ_CHECK(back->LoadFromFile(again));
  FUZZ_CHECK(SameResults(link->Store().Results(), back->Store().Results()));
  FUZZ_CHECK(link->DevInfo() == back->DevInfo());
  return 0;
}

// The drying goals file on arbitrary bytes, and goals of arbitrary names and
// bounds: whatever goals a file gives, and whatever goals are set, are
// written and read back the same, with no row refused.
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "archive/DryingGoals.h"
#include "base/Utf.h"

namespace tarn2 {
namespace {

void ReadsBackTheSame(const TDryingGoals& goals) {
  const TGoalsRead back = ParseGoals(GoalsCsv(goals));
  FUZZ_CHECK(back.Problems.empty());
  FUZZ_CHECK(back.Goals == goals);
}

// Goals from the input: records split at 0x1E, each a bounds byte, two
// doubles and a name in UTF-8 (line breaks, quotes and blanks included).
TDryingGoals GoalsOf(std::string_view bytes) {
  TDryingGoals goals;
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find('\x1E'), bytes.size());
    std::string record(bytes.substr(0, end));
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    record.resize(std::max<size_t>(record.size(), 17));
    double lo = 0, hi = 0;
    std::memcpy(&lo, record.data() + 1, 8);
    std::memcpy(&hi, record.data() + 9, 8);
    TDryingGoal g;
    g.Material = FromUtf8(std::string_view(record).substr(17));
    if (record[0] & 1) g.Min = lo;
    if (record[0] & 2) g.Max = hi;
    goals.Set(std::move(g));  // what CheckGoal refuses is left out
  }
  return goals;
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadsBackTheSame(ParseGoals(bytes).Goals);
  ReadsBackTheSame(GoalsOf(bytes));
  return 0;
}

#include "archive/ResultFilter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>

#include "archive/CommentText.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"

namespace tarn2 {
namespace {

uint32_t ClampSecs(int64_t s) { return uint32_t(std::clamp<int64_t>(s, 0, UINT32_MAX)); }

bool CommentMatches(std::u16string_view comment, std::u16string_view part) {
  if (part.empty()) return true;
  if (comment.empty()) return false;
  // Without apostrophes the lines are the runs of characters above U+0020,
  // so a part without such separators matches the stored text as it stands.
  const bool plain = comment.find(u'\'') == std::u16string_view::npos &&
                     std::none_of(part.begin(), part.end(), [](char16_t c) { return c <= 0x20; });
  if (plain) return ContainsFolded(comment, part);
  for (const std::u16string& line : LinesFromComment(comment))
    if (ContainsFolded(line, part)) return true;
  return false;
}

}  // namespace

bool TResultFilter::Empty() const { return !Material && !Sensor && !From && !To && Text.empty() && !OutsideGoal; }

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 0x20);
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : char16_t(c + 0x20);  // Latin-1, not the multiplication sign
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 0x20);   // А..Я
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);   // Ѐ..Џ, Ё among them
  return c;
}

bool ContainsFolded(std::u16string_view text, std::u16string_view part) {
  if (part.empty()) return true;
  if (part.size() > text.size()) return false;
  const auto eq = [](char16_t a, char16_t b) { return a == b || FoldCase(a) == FoldCase(b); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), eq) != text.end();
}

TResultFilter FilterFor(TResultFilter f, int grad) {
  if (grad != 0) {
    f.Material.reset();
    f.OutsideGoal.reset();
  }
  return f;
}

bool FilterMatches(const TResultFilter& f, const TArchResult& a) {
  const TBaseResult& r = a.data;
  if (f.Sensor && r.Sensor() != *f.Sensor) return false;
  if (f.From && r.datetime < *f.From) return false;
  if (f.To && r.datetime > *f.To) return false;
  if (f.Material && r.Grad() == 0) {
    // Compare the decoded name without building it: one code unit per byte.
    const std::string_view name = r.MaterialBytes();
    if (name.size() != f.Material->size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (Cp1251ToChar(uint8_t(name[i])) != (*f.Material)[i]) return false;
  }
  if (f.OutsideGoal && r.Grad() == 0) {
    const TVerdict v = f.OutsideGoal->Judge(r);
    if (v != TVerdict::Below && v != TVerdict::Above) return false;
  }
  return CommentMatches(a.Comment, f.Text);
}

std::vector<size_t> FilteredRows(const std::vector<TArchResult>& store, int grad, const TResultFilter& f) {
  std::vector<size_t> rows;
  const bool all = f.Empty();
  for (size_t i = 0; i < store.size(); ++i) {
    if (store[i].data.Grad() != grad) continue;
    // The table holds at most INT_MAX - 1 data rows.
    if (rows.size() == size_t(INT_MAX - 1)) break;
    if (all || FilterMatches(f, store[i])) rows.push_back(i);
  }
  return rows;
}

std::vector<std::u16string> MaterialsPresent(const std::vector<TArchResult>& store) {
  // Raw names first: few distinct ones among many results. A name is
  // copied only the first time it is met. The fields met lately are kept
  // whole in a small table, by a hash of their bytes: a field seen there
  // again needs neither its length nor a look-up in the set.
  constexpr size_t kField = TBaseResult::kNameSize;
  constexpr size_t kSlots = 64;
  static_assert(kField >= 3 * sizeof(uint64_t));
  std::set<std::string, std::less<>> raw;
  std::array<std::array<uint8_t, kField>, kSlots> seen{};
  std::array<bool, kSlots> used{};
  for (const TArchResult& a : store) {
    if (a.data.Grad() != 0) continue;
    const uint8_t* field = a.data.MatName.data();
    uint64_t words[3];
    std::memcpy(words, field, sizeof words);
    const size_t slot = size_t(
        ((words[0] * 0x9E3779B97F4A7C15u) ^ (words[1] * 0xC2B2AE3D27D4EB4Fu) ^ words[2] ^ field[kField - 1]) >> 58);
    if (used[slot] && std::memcmp(seen[slot].data(), field, kField) == 0) continue;
    std::memcpy(seen[slot].data(), field, kField);
    used[slot] = true;
    const std::string_view name = a.data.MaterialBytes();
    if (raw.find(name) == raw.end()) raw.emplace(name);
  }
  std::vector<std::u16string> names;
  names.reserve(raw.size());
  for (const std::string& s : raw) names.push_back(FromCp1251(s));
  std::sort(names.begin(), names.end());
  return names;
}

uint32_t DayStart(int year, int month, int day) { return ClampSecs(DateTimeToDevSecs({year, month, day, 0, 0, 0, 0})); }

uint32_t DayEnd(int year, int month, int day) {
  return ClampSecs(DateTimeToDevSecs({year, month, day, 23, 59, 59, 0}));
}

}  // namespace tarn2

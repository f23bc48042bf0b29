#include "archive/DryingGoals.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "archive/ResultExport.h"
#include "archive/ResultStats.h"
#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/System.h"
#include "base/Utf.h"
#include "i18n/GoalTexts.h"

namespace tarn2 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A broken sequence decodes to U+FFFD and no longer encodes to the same bytes.
bool IsUtf8(std::string_view s) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; })) return true;
  return ToUtf8(FromUtf8(s)) == s;
}

// The fields of one line, RFC 4180 quoting within the line; false for a
// quote left open or followed by more than blanks before the comma.
// quoted[i] tells whether field i was quoted.
bool SplitFields(std::string_view s, std::vector<std::string>& out, std::vector<bool>& quoted) {
  out.clear();
  quoted.clear();
  size_t i = 0;
  for (;;) {
    std::string f;
    size_t j = i;
    while (j < s.size() && IsBlank(s[j])) ++j;
    const bool inQuotes = j < s.size() && s[j] == '"';
    if (inQuotes) {
      for (i = j + 1;; ++i) {
        if (i >= s.size()) return false;
        if (s[i] != '"') {
          f += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '"') {
          f += '"';
          ++i;
        } else {
          break;
        }
      }
      ++i;
      while (i < s.size() && IsBlank(s[i])) ++i;
      if (i < s.size() && s[i] != ',') return false;
    } else {
      const size_t comma = s.find(',', i);
      f = s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
      i = comma == std::string_view::npos ? s.size() : comma;
    }
    out.push_back(std::move(f));
    quoted.push_back(inQuotes);
    if (i >= s.size()) return true;
    ++i;
  }
}

bool IsHeader(const std::vector<std::string>& fields) {
  static constexpr std::string_view kNames[] = {"material", "min", "max"};
  if (fields.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    std::string f(Trim(fields[i]));
    std::transform(f.begin(), f.end(), f.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    if (f != kNames[i]) return false;
  }
  return true;
}

[[noreturn]] void FailRead(const std::filesystem::path& file, TFailure kind, const std::string& why) {
  throw EInOutError("Cannot read file \"" + PathText(file) + "\": " + why, TError(kind, PathText(file), why));
}

}  // namespace

std::optional<TGoalFault> ParseGoalBound(std::string_view field, std::optional<double>& bound) {
  bound.reset();
  const std::string_view t = Trim(field);
  if (t.empty()) return std::nullopt;
  std::string_view n = t;
  // from_chars takes a minus sign only.
  if (n.front() == '+') {
    n.remove_prefix(1);
    if (n.empty() || n.front() == '-') return TGoalFault::NotANumber;
  }
  double v = 0;
  const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
  if (r.ec == std::errc::result_out_of_range) return TGoalFault::NotFinite;
  if (r.ec != std::errc() || r.ptr != n.data() + n.size()) return TGoalFault::NotANumber;
  if (!std::isfinite(v)) return TGoalFault::NotFinite;
  bound = v == 0 ? 0.0 : v;  // no "-0" in the file
  return std::nullopt;
}

std::u16string GoalProblemText(const TGoalProblem& p, TLang lang) {
  return msg::GoalLine[lang] + FromAscii(std::to_string(p.Line)) + u": " + msg::GoalFaults[size_t(p.Fault)][lang] +
         p.Detail;
}

std::optional<TGoalFault> CheckGoal(const TDryingGoal& g) {
  if (g.Material.empty()) return TGoalFault::NoMaterial;
  if (!g.Min && !g.Max) return TGoalFault::NoBound;
  if ((g.Min && !std::isfinite(*g.Min)) || (g.Max && !std::isfinite(*g.Max))) return TGoalFault::NotFinite;
  if (g.Min && g.Max && *g.Min > *g.Max) return TGoalFault::MinAboveMax;
  return std::nullopt;
}

std::optional<TGoalFault> TDryingGoals::Set(TDryingGoal goal) {
  if (const auto fault = CheckGoal(goal)) return fault;
  const auto at = std::lower_bound(goals_.begin(), goals_.end(), goal.Material,
                                   [](const TDryingGoal& g, const std::u16string& m) { return g.Material < m; });
  if (at != goals_.end() && at->Material == goal.Material)
    *at = std::move(goal);
  else
    goals_.insert(at, std::move(goal));
  return std::nullopt;
}

bool TDryingGoals::Remove(std::u16string_view material) {
  const TDryingGoal* g = Find(material);
  if (!g) return false;
  goals_.erase(goals_.begin() + (g - goals_.data()));
  return true;
}

const TDryingGoal* TDryingGoals::Find(std::u16string_view material) const {
  const auto at = std::lower_bound(goals_.begin(), goals_.end(), material,
                                   [](const TDryingGoal& g, std::u16string_view m) { return g.Material < m; });
  return at != goals_.end() && at->Material == material ? &*at : nullptr;
}

TVerdict JudgeOn(const TDryingGoal& goal, double value) {
  if (goal.Min && value < *goal.Min) return TVerdict::Below;
  if (goal.Max && value > *goal.Max) return TVerdict::Above;
  return TVerdict::Within;
}

const char* VerdictWord(TVerdict v) {
  switch (v) {
    case TVerdict::Within: return "within";
    case TVerdict::Below: return "below";
    case TVerdict::Above: return "above";
    case TVerdict::None: break;
  }
  return "";
}

TVerdict TDryingGoals::Judge(std::u16string_view material, double value) const {
  const TDryingGoal* g = Find(material);
  return g ? JudgeOn(*g, value) : TVerdict::None;
}

TVerdict TDryingGoals::Judge(const TBaseResult& r) const {
  if (r.Grad() || goals_.empty()) return TVerdict::None;
  char16_t name[TBaseResult::kNameSize];
  const size_t n = FromCp1251(r.MatName.data(), FieldTextLength(r.MatName.data(), r.MatName.size()), name);
  return Judge(std::u16string_view(name, n), ResultValue(r));
}

TGoalsRead ParseGoals(std::string_view bytes) {
  TGoalsRead out;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::map<std::u16string, int, std::less<>> firstLine;
  std::vector<std::string> fields;
  std::vector<bool> quoted;
  bool header = false;
  int line = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = bytes.find('\n', pos);
    std::string_view text = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const auto refuse = [&](TGoalFault fault, std::u16string detail = {}) {
      out.Problems.push_back({line, fault, std::move(detail)});
    };
    const bool split = SplitFields(text, fields, quoted);
    // Blank lines, and rows a spreadsheet leaves as bare commas.
    if (split && std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return Trim(f).empty(); }))
      continue;
    if (!header) {
      if (!split || !IsHeader(fields)) {
        refuse(TGoalFault::NoHeader);
        return out;
      }
      header = true;
      continue;
    }
    if (!IsUtf8(text)) {
      refuse(TGoalFault::NotUtf8);
      continue;
    }
    if (!split) {
      refuse(TGoalFault::BadQuote);
      continue;
    }
    if (fields.size() != 3) {
      refuse(TGoalFault::FieldCount);
      continue;
    }
    TDryingGoal goal;
    // Blanks around a name count only where quoted: "Oak , 8, 12" is Oak.
    goal.Material = FromUtf8(quoted[0] ? std::string_view(fields[0]) : Trim(fields[0]));
    if (Trim(fields[0]).empty()) {
      refuse(TGoalFault::NoMaterial);
      continue;
    }
    std::optional<TGoalFault> fault = ParseGoalBound(fields[1], goal.Min);
    std::string_view bad = fields[1];
    if (!fault) {
      fault = ParseGoalBound(fields[2], goal.Max);
      bad = fields[2];
    }
    if (fault) {
      refuse(*fault, FromUtf8(Trim(bad)));
      continue;
    }
    if (const auto it = firstLine.find(goal.Material); it != firstLine.end()) {
      refuse(TGoalFault::Duplicate, FromAscii(std::to_string(it->second)));
      continue;
    }
    if (const auto rule = CheckGoal(goal)) {
      refuse(*rule);
      continue;
    }
    firstLine.emplace(goal.Material, line);
    out.Goals.Set(std::move(goal));
  }
  if (!header) out.Problems.push_back({std::max(line, 1), TGoalFault::NoHeader, {}});
  return out;
}

std::string GoalNumber(double v) {
  char b[40];
  const auto r = std::to_chars(b, b + sizeof b, v == 0 ? 0.0 : v);
  return std::string(b, size_t(r.ptr - b));
}

std::string GoalsCsv(const TDryingGoals& goals) {
  std::string out = "material,min,max\r\n";
  for (const TDryingGoal& g : goals.All()) {
    const std::string name = ToUtf8(g.Material);
    // Blanks at either end survive only in quotes.
    if (!name.empty() && (IsBlank(name.front()) || IsBlank(name.back())) && name.find('"') == std::string::npos)
      out += '"' + name + '"';
    else
      AppendCsvField(out, name);
    out += ',';
    if (g.Min) out += GoalNumber(*g.Min);
    out += ',';
    if (g.Max) out += GoalNumber(*g.Max);
    out += "\r\n";
  }
  return out;
}

std::u16string GoalRangeText(const TDryingGoal& goal, char16_t decimal) {
  const auto num = [&](double v) {
    std::u16string t = FromAscii(GoalNumber(v));
    std::replace(t.begin(), t.end(), u'.', decimal);
    return t;
  };
  if (goal.Min && goal.Max) return num(*goal.Min) + u" – " + num(*goal.Max);
  if (goal.Min) return u"≥ " + num(*goal.Min);
  if (goal.Max) return u"≤ " + num(*goal.Max);
  return {};
}

TGoalsRead LoadGoals(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    const std::error_code why = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
    FailRead(file, FailureOf(why), why.message());
  }
  if (!std::filesystem::is_regular_file(status))
    FailRead(file, TFailure::NotAFile, std::make_error_code(std::errc::is_a_directory).message());
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenFile(file, "rb"), &std::fclose);
  if (!in) {
    const std::error_code why(errno, std::generic_category());
    FailRead(file, FailureOf(why), why.message());
  }
  std::string bytes;
  char buf[1 << 14];
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, in.get());
    bytes.append(buf, n);
    if (bytes.size() > kGoalsFileMax) FailRead(file, TFailure::TooLarge, "larger than a goals file can be");
    if (n < sizeof buf) break;
  }
  if (std::ferror(in.get())) {
    const std::error_code why(errno, std::generic_category());
    FailRead(file, FailureOf(why), why.message());
  }
  return ParseGoals(bytes);
}

std::u16string GoalsFileErrorText(const TError& error, TLang lang) {
  return error.Kind == TFailure::TooLarge ? msg::GoalsFileTooLarge[lang] : FileErrorText(error, lang);
}

void SaveGoals(const std::filesystem::path& file, const TDryingGoals& goals) { WriteWholeFile(file, GoalsCsv(goals)); }

}  // namespace tarn2

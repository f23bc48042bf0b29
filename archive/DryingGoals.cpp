/*
 * Reads, checks, keeps and writes drying goals. ParseGoals walks the bytes row by row with
 * ReadRow, refuses bad rows with their line and reason, and hands the good ones to
 * TDryingGoals::Adopt; LoadGoals reads a file of bounded size and parses it. TDryingGoals keeps
 * goals_ sorted by material, so Set, Find and Remove can use binary search. GoalsCsv writes the
 * header and rows in the quoting and number form that ParseGoals reads.
 */
#include "archive/DryingGoals.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "archive/CsvField.h"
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
  // Pure ASCII is already UTF-8, so the decode and encode round trip is needed only for text with
  // high bytes.
  if (std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; })) return true;
  return ToUtf8(FromUtf8(s)) == s;
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Past the line end at i: CR LF, LF, or a CR alone (as old Mac spreadsheets
// end their lines).
size_t AfterBreak(std::string_view s, size_t i) {
  // At "\r\n" this returns i+2, and at a lone "\r" or "\n" it returns i+1; the bounds check keeps
  // a CR at the very end from reading past the text.
  return i + (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1);
}

// One row from pos, RFC 4180 quoting: a quoted field may hold commas, quotes
// doubled and line breaks; outside quotes a row ends at its line end. next
// gets where the following row begins and lines the number of lines the row
// took. False for a quote left open or followed by more than blanks before
// the comma: the row then ends with its first line, so that one bad quote
// costs that line only. quoted[i] tells whether field i was quoted.
bool ReadRow(std::string_view s, size_t pos, std::vector<std::string>& out, std::vector<bool>& quoted, size_t& next,
             int& lines) {
  out.clear();
  quoted.clear();
  lines = 1;
  size_t i = pos;
  // On a bad quote the row gives up everything after its first line end, even a line end inside
  // the quotes, and counts as one line.
  const auto bad = [&] {
    const size_t end = s.find_first_of("\r\n", pos);
    next = end == std::string_view::npos ? s.size() : AfterBreak(s, end);
    lines = 1;
    return false;
  };
  for (;;) {
    std::string f;
    size_t j = i;
    while (j < s.size() && IsBlank(s[j])) ++j;
    const bool inQuotes = j < s.size() && s[j] == '"';
    if (inQuotes) {
      for (i = j + 1;; ++i) {
        if (i >= s.size()) return bad();
        if (s[i] != '"') {
          // Quoted line breaks add to the row's line count: CR LF counts once, at the LF, while a
          // lone CR or LF counts one each.
          if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++lines;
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
      // After the closing quote only blanks may come before a comma or a line end, so "\"a\"b" is
      // refused.
      if (i < s.size() && s[i] != ',' && !IsBreak(s[i])) return bad();
    } else {
      const size_t end = std::min(s.find_first_of(",\r\n", i), s.size());
      f = s.substr(i, end - i);
      i = end;
    }
    out.push_back(std::move(f));
    quoted.push_back(inQuotes);
    // A last row without a line break ends here, and next is the end of the text.
    if (i >= s.size()) {
      next = s.size();
      return true;
    }
    if (s[i] != ',') {
      next = AfterBreak(s, i);
      return true;
    }
    ++i;
  }
}

bool IsHeader(const std::vector<std::string>& fields) {
  static constexpr std::string_view kNames[] = {"material", "min", "max"};
  if (fields.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    std::string f(Trim(fields[i]));
    // The lowercasing covers ASCII only, which is enough for "Material, MIN ,Max" to count as the
    // header.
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
  // Trailing text fails here: "1,5" stops at the comma and "12%" at the percent sign, so both give
  // NotANumber. Text such as "inf" parses but fails the isfinite test below.
  if (r.ec != std::errc() || r.ptr != n.data() + n.size()) return TGoalFault::NotANumber;
  if (!std::isfinite(v)) return TGoalFault::NotFinite;
  // "-0" parses to -0.0, which compares equal to 0, so +0.0 is stored.
  bound = v == 0 ? 0.0 : v;  // no "-0" in the file
  return std::nullopt;
}

std::u16string GoalProblemText(const TGoalProblem& p, TLang lang) {
  return msg::GoalLine[lang] + FromAscii(std::to_string(p.Line)) + u": " + msg::GoalFaults[size_t(p.Fault)][lang] +
         p.Detail;
}

std::optional<TGoalFault> CheckGoal(const TDryingGoal& g) {
  if (g.Material.empty()) return TGoalFault::NoMaterial;
  // A meter's name ends at its first NUL: no result can carry this one.
  if (g.Material.find(u'\0') != std::u16string::npos) return TGoalFault::NulInName;
  if (!g.Min && !g.Max) return TGoalFault::NoBound;
  if ((g.Min && !std::isfinite(*g.Min)) || (g.Max && !std::isfinite(*g.Max))) return TGoalFault::NotFinite;
  if (g.Min && g.Max && *g.Min > *g.Max) return TGoalFault::MinAboveMax;
  return std::nullopt;
}

std::optional<TGoalFault> TDryingGoals::Set(TDryingGoal goal) {
  if (const auto fault = CheckGoal(goal)) return fault;
  // Comparison is by UTF-16 code units. An equal material is overwritten in place; any other goal
  // is inserted where the order puts it.
  const auto at = std::lower_bound(goals_.begin(), goals_.end(), goal.Material,
                                   [](const TDryingGoal& g, const std::u16string& m) { return g.Material < m; });
  if (at != goals_.end() && at->Material == goal.Material)
    *at = std::move(goal);
  else
    goals_.insert(at, std::move(goal));
  return std::nullopt;
}

void TDryingGoals::Adopt(std::vector<TDryingGoal> goals) {
  // Goals that CheckGoal refuses are dropped without a report. ParseGoals has already refused them
  // with their line.
  std::erase_if(goals, [](const TDryingGoal& g) { return CheckGoal(g).has_value(); });
  // The stable sort keeps the given order among equal materials, so the loop below keeps the last
  // one given.
  std::stable_sort(goals.begin(), goals.end(),
                   [](const TDryingGoal& a, const TDryingGoal& b) { return a.Material < b.Material; });
  // Of one material's goals the last stands, as with Set one after another.
  goals_.clear();
  for (TDryingGoal& g : goals) {
    if (!goals_.empty() && goals_.back().Material == g.Material)
      goals_.back() = std::move(g);
    else
      goals_.push_back(std::move(g));
  }
}

bool TDryingGoals::Remove(std::u16string_view material) {
  const TDryingGoal* g = Find(material);
  if (!g) return false;
  // Find returns a pointer into goals_, which becomes an iterator again through its offset from
  // data().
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
  // Any nonzero Grad marks a graduation result. The empty check avoids building the name when no
  // goal could match.
  if (r.Grad() || goals_.empty()) return TVerdict::None;
  char16_t name[TBaseResult::kNameSize];
  return Judge(r.MaterialName(name), r.ShownValue());
}

TGoalsRead ParseGoals(std::string_view bytes) {
  TGoalsRead out;
  // A leading UTF-8 byte order mark is dropped before the header is looked for.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::map<std::u16string, int, std::less<>> firstLine;
  std::vector<TDryingGoal> goals;
  std::vector<std::string> fields;
  std::vector<bool> quoted;
  bool header = false;
  int line = 0;
  // line counts physical lines: a row that spans two lines through a quoted break makes the next
  // row's number two higher.
  for (size_t pos = 0; pos < bytes.size();) {
    size_t next = pos;
    int lines = 1;
    const bool split = ReadRow(bytes, pos, fields, quoted, next, lines);
    const std::string_view text = bytes.substr(pos, next - pos);
    pos = next;
    ++line;
    const int rowLine = line;
    line += lines - 1;
    // A problem names the row's first line, even when the fault sits on a later line of the same
    // row.
    const auto refuse = [&](TGoalFault fault, std::u16string detail = {}) {
      out.Problems.push_back({rowLine, fault, std::move(detail)});
    };
    // Blank lines, and rows a spreadsheet leaves as bare commas.
    if (split && std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return Trim(f).empty(); }))
      continue;
    if (!header) {
      // Only blank rows may come before the header. The first other row must be the header, or the
      // whole file is refused with no goals.
      if (!split || !IsHeader(fields)) {
        refuse(TGoalFault::NoHeader);
        return out;
      }
      header = true;
      continue;
    }
    // The encoding is checked on each row's raw text, so one bad row does not cost the others.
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
    // Blanks around a name count only where quoted: "Oak , 8, 12" is Oak,
    // and " " in quotes is a name of one blank.
    goal.Material = FromUtf8(quoted[0] ? std::string_view(fields[0]) : Trim(fields[0]));
    if (goal.Material.empty()) {
      refuse(TGoalFault::NoMaterial);
      continue;
    }
    // Min is parsed first, so when both bounds are bad only min's text appears in the detail.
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
    // Duplicates are checked only against accepted rows: a row later refused by CheckGoal does not
    // block a following row of the same material. The detail is the line of the first goal.
    if (const auto it = firstLine.find(goal.Material); it != firstLine.end()) {
      refuse(TGoalFault::Duplicate, FromAscii(std::to_string(it->second)));
      continue;
    }
    if (const auto rule = CheckGoal(goal)) {
      refuse(*rule);
      continue;
    }
    firstLine.emplace(goal.Material, rowLine);
    goals.push_back(std::move(goal));
  }
  out.Goals.Adopt(std::move(goals));
  if (!header) out.Problems.push_back({std::max(line, 1), TGoalFault::NoHeader, {}});
  return out;
}

std::string GoalNumber(double v) {
  char b[40];
  // Without a format, to_chars gives the shortest text that reads back the same value, such as
  // "12.5" or "8". -0.0 is turned into 0 first.
  const auto r = std::to_chars(b, b + sizeof b, v == 0 ? 0.0 : v);
  return std::string(b, size_t(r.ptr - b));
}

std::string GoalsCsv(const TDryingGoals& goals) {
  // The header is the one IsHeader accepts, and every row ends in CR LF.
  std::string out = "material,min,max\r\n";
  for (const TDryingGoal& g : goals.All()) {
    // Blanks at either end survive only in quotes.
    AppendCsvField(out, ToUtf8(g.Material), ',', true);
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
    // Only the point is replaced: with ',' as decimal, 12.5 shows as "12,5".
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
  // A failed status call and a missing path both throw; a missing path is reported as "no such
  // file or directory" so that FailureOf can classify it.
  if (ec || !std::filesystem::exists(status)) {
    const std::error_code why = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
    FailRead(file, FailureOf(why), why.message());
  }
  if (!std::filesystem::is_regular_file(status))
    FailRead(file, TFailure::NotAFile, std::make_error_code(std::errc::is_a_directory).message());
  // fclose runs on every exit from this function, the throws included.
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
    // The size is checked after each 16384-byte chunk, so at most one chunk beyond kGoalsFileMax
    // is held before the failure.
    if (bytes.size() > kGoalsFileMax) FailRead(file, TFailure::TooLarge, "larger than a goals file can be");
    // A short read means either the end of the file or an error, and ferror below tells which.
    if (n < sizeof buf) break;
  }
  if (std::ferror(in.get())) {
    const std::error_code why(errno, std::generic_category());
    FailRead(file, FailureOf(why), why.message());
  }
  return ParseGoals(bytes);
}

std::u16string GoalsFileErrorText(const TError& error, TLang lang) {
  // Only TooLarge has its own goals wording; every other failure uses the general file error text.
  return error.Kind == TFailure::TooLarge ? msg::GoalsFileTooLarge[lang] : FileErrorText(error, lang);
}

void SaveGoals(const std::filesystem::path& file, const TDryingGoals& goals) { WriteWholeFile(file, GoalsCsv(goals)); }

}  // namespace tarn2

#pragma once
// Drying goals: per material the moisture range a result should lie in,
// kept in goals.csv (UTF-8, a BOM allowed, the header material,min,max, a
// point before decimals, an empty bound for none), and the verdict on each
// moisture result against its material's goal.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Tarn2Records.h"
#include "base/Errors.h"
#include "i18n/Lang.h"

namespace tarn2 {

// No goal (or a graduation result): not judged.
enum class TVerdict : uint8_t { None, Within, Below, Above };

struct TDryingGoal {
  std::u16string Material;         // as the table shows it
  std::optional<double> Min, Max;  // per cent, inclusive; empty: no bound on that side
  bool operator==(const TDryingGoal&) const = default;
};

// Why a goal (a row of the file) is refused; GoalFaultText gives the words.
enum class TGoalFault : uint8_t {
  NotUtf8,
  NoHeader,
  FieldCount,
  BadQuote,
  NoMaterial,
  Duplicate,
  NotANumber,
  NotFinite,
  NoBound,
  MinAboveMax,
  NulInName,
};

struct TGoalProblem {
  int Line = 0;  // from 1
  TGoalFault Fault = TGoalFault::NoHeader;
  // What the reason names: the field that is no number, or the line of the
  // material's first goal.
  std::u16string Detail;
  bool operator==(const TGoalProblem&) const = default;
};

// "line 4: min is above max", in the language.
std::u16string GoalProblemText(const TGoalProblem& p, TLang lang);

// A bound as the file and the editor take it: empty for none; a fault when
// the text is no finite number (a point before decimals).
std::optional<TGoalFault> ParseGoalBound(std::string_view field, std::optional<double>& bound);

// A goal as the file and the editor take it: a material without a NUL, at
// least one bound, finite bounds, min no greater than max.
std::optional<TGoalFault> CheckGoal(const TDryingGoal& goal);

// The verdict of a goal on a value as the table shows it: on a bound is within.
TVerdict JudgeOn(const TDryingGoal& goal, double value);

// "within", "below", "above"; empty for None. The words of files that
// scripts read, in any language.
const char* VerdictWord(TVerdict v);

class TDryingGoals {
 public:
  // Sets or replaces the goal of its material; the fault, and nothing
  // changed, when CheckGoal refuses it.
  std::optional<TGoalFault> Set(TDryingGoal goal);
  // Replaces every goal by these, as Set one after another would, but
  // sorted once: a file of many goals is not inserted one by one.
  void Adopt(std::vector<TDryingGoal> goals);
  // False when the material had no goal.
  bool Remove(std::u16string_view material);
  void Clear() { goals_.clear(); }

  // The goal of a material; null when it has none.
  const TDryingGoal* Find(std::u16string_view material) const;
  // Sorted by material.
  const std::vector<TDryingGoal>& All() const { return goals_; }
  bool Empty() const { return goals_.empty(); }
  size_t Size() const { return goals_.size(); }

  // The verdict on a value as the table shows it: on a bound is within.
  TVerdict Judge(std::u16string_view material, double value) const;
  // A moisture result on its material's goal, by the value the table
  // shows (ShownValue); graduation results are never judged.
  TVerdict Judge(const TBaseResult& r) const;

  bool operator==(const TDryingGoals&) const = default;

 private:
  std::vector<TDryingGoal> goals_;
};

// A goals file read: the rows that were good, and those refused with their
// line and reason, in line order. A file whose header is missing gives no
// goals and that one problem.
struct TGoalsRead {
  TDryingGoals Goals;
  std::vector<TGoalProblem> Problems;
};
TGoalsRead ParseGoals(std::string_view bytes);

// The file's text: the header and one row per goal, CR LF line ends, names
// quoted where they hold a comma, a quote or a line break (which stays
// inside the quotes when read again), bounds in the fewest digits that read
// back the same.
std::string GoalsCsv(const TDryingGoals& goals);

// A bound as the file writes it: "12.5", "8".
std::string GoalNumber(double v);
// The range of a goal for people: "8 – 12", "≤ 18", "≥ 6", numbers with the
// given decimal separator.
std::u16string GoalRangeText(const TDryingGoal& goal, char16_t decimal = u'.');

// The name the data folder keeps the goals under.
inline constexpr const char* kGoalsFileName = "goals.csv";

// Reads and parses a goals file; throws EInOutError (NotFound for a file
// that is not there, NotAFile for a folder, TooLarge beyond kGoalsFileMax).
TGoalsRead LoadGoals(const std::filesystem::path& file);
inline constexpr size_t kGoalsFileMax = size_t(1) << 20;
// Why LoadGoals failed, in the language.
std::u16string GoalsFileErrorText(const TError& error, TLang lang);
// Saves the goals so that the old file is replaced only when the new one is
// complete; throws EInOutError.
void SaveGoals(const std::filesystem::path& file, const TDryingGoals& goals);

}  // namespace tarn2

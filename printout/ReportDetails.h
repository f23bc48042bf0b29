#pragma once
// What a report tells besides the results: the object or site, the
// customer, the operator and notes, and whether the comments column and the
// goal summary are printed. Kept in the data folder between reports.
#include <filesystem>
#include <string>
#include <vector>

#include "i18n/Lang.h"

namespace tarn2 {

struct TReportDetails {
  std::u16string Object;    // object or site
  std::u16string Customer;
  std::u16string Operator;
  std::u16string Notes;     // several lines, separated by '\n'
  bool Comments = false;    // print the comments column
  bool GoalSummary = true;  // end with the goal summary when there are goals
  // No text and no comments column: the report's page 1 and columns are the
  // plain ones.
  bool Blank() const;
  bool operator==(const TReportDetails&) const = default;
};

// The lines page 1 prints under the title, in the language: "Object: ...",
// "Customer: ...", "Operator: ...", "Notes: ..." and the notes' further
// lines; empty texts are left out, blanks around texts are dropped, long
// lines are broken between words, at most kNotesLinesMax lines of notes.
std::vector<std::u16string> DetailLines(const TReportDetails& d, TLang lang);
inline constexpr size_t kDetailLineChars = 110;
inline constexpr size_t kNotesLinesMax = 12;

// The name the data folder keeps them under.
inline constexpr const char* kReportDetailsFileName = "report.ini";

// The details of the file; a missing, unreadable or damaged file gives
// empty details: it must never stop a report.
TReportDetails LoadReportDetails(const std::filesystem::path& file);
// Saves them so that the old file is replaced only when the new one is
// complete; throws EInOutError.
void SaveReportDetails(const std::filesystem::path& file, const TReportDetails& d);

}  // namespace tarn2

#pragma once
// The coefficient groups as CSV, for scripts: every group, sensor and
// material the meter holds, one a line, and such a table taken back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"

namespace tarn2 {

constexpr std::string_view kCoeffsCsvHeader = "group,sensor,material,name,c0,c1,c2,c3";

// The header line and one line per group, sensor and material (indices from
// 0, materials below the group's count), LF line ends, UTF-8. The name is
// the one the editor shows; the coefficients have every digit a single float
// needs and '.' as decimal point, so that reading them back is exact.
std::string CoeffsToCsv(const TMatCoeffs& coeffs, const TMatNames& names, TLang lang);

// What is wrong with a line of a coefficient CSV or a names file.
enum class TCsvFault : uint8_t {
  Header,        // the first line is not kCoeffsCsvHeader
  FieldCount,    // Detail: how many fields the row has
  NoSuchIndex,   // the meter has no such group, sensor or material
  Twice,         // Detail: the line that gave the row first
  NotANumber,    // Detail: the field
  NotFinite,     // Detail: the field
  ReadOnly,      // a row the editor shows read-only changes a value
  NotUtf8,       // a names file's line is not UTF-8
  NotStorable,   // Detail: the name the meter's code page cannot hold
  NameCount,     // Line 0; Detail: how many lines a names file has
};

struct TCsvProblem {
  int Line = 0;  // from 1; 0 for the file as a whole
  TCsvFault Fault = TCsvFault::Header;
  std::u16string Detail;
  bool operator==(const TCsvProblem&) const = default;
};

// "Line 4: not a number: 2,5", in the language.
std::u16string CsvProblemText(const TCsvProblem& p, TLang lang);
// The problems as lines, the first few of them and how many more there are.
std::vector<std::u16string> CsvProblemLines(const std::vector<TCsvProblem>& problems, TLang lang);

// Takes the rows of such a table into coeffs, which holds the meter's
// values: rows may be left out, the name column is not read, LF or CR LF.
// A row for a group and sensor that the editor shows read-only may only
// repeat the values held. Returns the problems, in the order of the lines;
// coeffs changes only when there is none. Coefficients must be finite
// numbers.
std::vector<TCsvProblem> ApplyCoeffsCsv(std::string_view csv, TMatCoeffs& coeffs);

// The 20 names of a names file, one a line (UTF-8, an optional byte order
// mark, LF or CR LF, the last line break optional), each one the meter's
// code page can hold. Returns the problems, a wrong count of lines first;
// names is set only when there is none.
std::vector<TCsvProblem> NamesFromText(std::string_view text, std::vector<std::u16string>& names);
// Lines that warn of names longer than a names table entry holds.
std::vector<std::u16string> LongNameWarnings(const std::vector<std::u16string>& names, TLang lang);

}  // namespace tarn2

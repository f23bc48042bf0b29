#pragma once
// The coefficient groups as CSV, for scripts: every group, sensor and
// material the meter holds, one a line, and such a table taken back.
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

// Takes the rows of such a table into coeffs, which holds the meter's
// values: rows may be left out, the name column is not read, LF or CR LF.
// A row for a group and sensor that the editor shows read-only may only
// repeat the values held. Returns one line per problem; coeffs changes only
// when there is none. Coefficients must be finite numbers. Only the first
// few problems are listed.
std::vector<std::u16string> ApplyCoeffsCsv(std::string_view csv, TMatCoeffs& coeffs, TLang lang);

// The 20 names of a names file, one a line (UTF-8, an optional byte order
// mark, LF or CR LF, the last line break optional), each one the meter's
// code page can hold. Returns the problems, the first few of them; names
// is set only when there is none.
std::vector<std::u16string> NamesFromText(std::string_view text, std::vector<std::u16string>& names, TLang lang);
// Lines that warn of names longer than a names table entry holds.
std::vector<std::u16string> LongNameWarnings(const std::vector<std::u16string>& names, TLang lang);

}  // namespace tarn2

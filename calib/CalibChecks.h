#pragma once
// What may reach the meter: names its code page can hold, coefficients that
// are numbers, groups of at most 20 materials; inputs no larger than a real
// table; and lists of problems kept short.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"

namespace tarn2 {

// Far more than a names file (20 lines) or a coefficient CSV (400 rows)
// can hold; a larger input is refused before it is read.
constexpr size_t kMaxCalibInputBytes = 256 * 1024;
// Problems listed before "... and N more".
constexpr size_t kShownProblems = 10;

// Keeps the first kShownProblems lines and says how many more there were.
void CapProblems(std::vector<std::u16string>& problems, TLang lang);

// Why the meter cannot store the name as it is: a NUL, or the first
// character that Windows-1251 has no byte for, such as
// ": the meter's code page has no character «🌲» (U+1F332)". Nothing when
// it can (a name longer than an entry is cut, which is said elsewhere).
std::optional<std::u16string> NameStoreProblem(std::u16string_view name, TLang lang);
// The names of a table that the meter cannot store, as lines "Name 3: ...".
std::vector<std::u16string> NameStoreProblems(const std::vector<std::u16string>& names, TLang lang);

// Coefficients the meter must never get: a group count outside 0..20, a
// coefficient of a held material that is no finite number. One line each,
// "Wood, Planar, material 1 (Birch), A0: not a finite number: nan".
std::vector<std::u16string> ImpossibleCoeffs(const TMatCoeffs& coeffs, const TMatNames& names, TLang lang);

}  // namespace tarn2

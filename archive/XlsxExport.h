#pragma once
// Results as an .xlsx workbook for spreadsheet programs.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/DryingGoals.h"
#include "archive/Tarn2Records.h"
#include "base/Errors.h"

namespace tarn2 {

// One sheet per kind (moisture, graduation) with the given store indices, in
// their order; values as numbers, date and time as one datetime cell with a
// date format, the header row in the given language. The file replaces an
// old one only when complete. Returns what went wrong, naming the file; a
// sheet of more rows than a workbook holds is refused as TooManyRows. With
// goals the moisture sheet ends in a column of verdicts in the language,
// empty where a material has no goal.
std::optional<TError> ExportXlsx(const std::vector<TArchResult>& store, const std::vector<size_t>& moistureRows,
                                 const std::vector<size_t>& gradRows, TLang lang, const std::filesystem::path& file,
                                 const TDryingGoals* goals = nullptr);

}  // namespace tarn2

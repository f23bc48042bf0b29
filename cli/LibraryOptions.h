#pragma once
// The options of tarn2ctl library and the library options of download.
#include <optional>
#include <string>

#include "cli/CliOptions.h"

namespace tarn2::cli {

std::string LibraryHelp();
// The library on a server that --library or $TARN2_LIBRARY names (a
// postgresql:// address or a libpq connection string); empty for a file.
std::string LibraryServerOf(const TCliOptions& o);
// Throws TUsageError for library options given where they do not belong,
// and for a library subcommand without what it needs.
void CheckLibraryOptions(const TCliOptions& o);

// --goal MIN..MAX of library point: either bound may be left out, not both,
// and MIN no greater than MAX; a point before decimals. Throws TUsageError
// in the language.
struct TGoalRange {
  std::optional<double> Min, Max;
};
TGoalRange GoalRangeOption(const std::string& text, TLang lang);

}  // namespace tarn2::cli

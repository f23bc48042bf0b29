#pragma once
// tarn2ctl library, and the results library's part in tarn2ctl download.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "device/Tarn2Base.h"
#include "library/DryingLog.h"

namespace tarn2::cli {

// The library's file: --library, else $TARN2_LIBRARY, else library.sqlite
// in the data folder (--data-folder or the program's).
std::filesystem::path LibraryFileOf(const TCliOptions& o);

void RunLibrary(const TCliOptions& o);

// A library on a network share, whose locking cannot be trusted, is told on
// stderr once per command; the command goes on.
void WarnIfShared(const TCliOptions& o);
// The drying log of --site, judged by --goals or else the data folder's
// goals, with the site's details.
struct TSiteLog {
  TSite Site;
  TDryingLog Log;
  TDryingGoals Goals;
};
TSiteLog SiteLogOf(const TCliOptions& o);
// The files the log reads, which its output may never replace.
std::vector<std::string> LogInputs(const TCliOptions& o);
// library log --format pdf paints pages: it runs in the report program.
bool IsLogPdf(const TCliOptions& o);
// Writes it there.
void RunLogPdf(const TCliOptions& o);

// After a download the results that arrived (the store from `held` on) go
// into the library, unless --no-library. Text is what the status line adds
// ("New to the library: 12."); a library that fails leaves the archive file
// saved all the same, and Failure says why.
struct TLibraryNote {
  std::u16string Text;
  std::optional<TCliFailure> Failure;
};
TLibraryNote RecordDownload(const TCliOptions& o, TTarn2Base& link, size_t held);

}  // namespace tarn2::cli

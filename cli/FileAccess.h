#pragma once
// Archive files as the tool reads and writes them. "-" names standard input
// for files read and standard output for files written.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/DryingGoals.h"
#include "base/Errors.h"
#include "device/Tarn2Base.h"

namespace tarn2::cli {

// A link that holds results but never talks to a meter.
std::shared_ptr<TTarn2Base> MakeOfflineLink(TLang lang);
// Appends the file's results; throws TCliFailure "The file is unreadable or
// corrupted: <name>" with the reason under it.
void LoadArchive(ITarn2& link, const std::string& file, TLang lang);
// The goals of a goals file; throws TCliFailure naming the file, with every
// row refused (its line and reason) or the reason it cannot be read under it.
TDryingGoals LoadGoalsFile(const std::string& file, TLang lang);
// Makes room in the store for every result the files can hold, so that
// loading them one after another never moves the results loaded before.
void ReserveForFiles(TTarn2Base& link, const std::vector<std::string>& files);
// Throws TCliFailure naming the file, with the reason under it.
[[noreturn]] void FailToWrite(const std::string& file, const TError& error, TLang lang);
// Saves the results; throws TCliFailure with the reason.
void SaveArchive(ITarn2& link, const std::string& file, TLang lang);
// Writes a whole text file, replacing an old one only when complete.
void WriteTextFile(const std::string& file, const std::string& text, TLang lang);
// Writes a file that a writer makes under a path of its own: to the path,
// or for "-" to a scratch file that then goes to stdout.
void WriteThroughPath(const std::string& file, TLang lang,
                      const std::function<void(const std::filesystem::path&)>& write);
// A free name beside the file for a part of a download: archive.tarn2
// gives archive.partial.tarn2, or archive.partial.2.tarn2 and on when that
// is taken.
std::string PartialFileName(const std::string& file);
// Throws TCliFailure when the file exists and may not be replaced.
void CheckReplaceable(const std::string& file, bool force, TLang lang);
// Throws TCliFailure when the output is one of the inputs under any name
// (a link, another path): it would be replaced before or while it is read.
void CheckNotAnInput(const std::string& output, const std::vector<std::string>& inputs, TLang lang);

struct TCliOptions;
// The data folder: --data-folder, else the documents folder's own, named in
// the system's separators.
std::filesystem::path DataFolderOf(const TCliOptions& o);

}  // namespace tarn2::cli

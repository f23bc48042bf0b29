/*
 * Moves archive, goals and text files between the tool and the disk, routing "-" through a scratch
 * folder: LoadArchive copies stdin into it before the link reads the copy, and WriteThroughPath
 * lets a writer fill a scratch file that then goes to stdout. Failures become TCliFailure with the
 * file's name and the reason under it. Checks on outputs (CheckReplaceable, CheckNotAnInput) run
 * before anything is written, and ReserveForFiles sizes the store before a run of loads.
 */
#include "cli/FileAccess.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include <QDir>
#include <QStandardPaths>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/System.h"
#include "base/Utf.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "config/Config.h"
#include "i18n/GoalTexts.h"
#include "qt/SystemComPort.h"

namespace tarn2::cli {

namespace {

// A folder of the tool's own in the system's temporary folder, removed with
// everything in it when done: archive files are read and written by path,
// so stdin and stdout pass through a file there.
class TScratchFolder {
 public:
  // Tries up to 100 random names under the temporary folder; a name that already exists makes
  // create_directory return false and the next is tried, while any error, including having no
  // temporary folder, stops the loop and throws through FailToWrite.
  explicit TScratchFolder(TLang lang) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // Seeded from both the clock and random_device, so two runs started together still draw
    // different names.
    std::mt19937_64 rnd(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ std::random_device{}());
    for (int tries = 0; !ec && tries < 100; ++tries) {
      const std::filesystem::path p = base / ("tarn2ctl-" + std::to_string(rnd() % 1000000000000ull));
      if (std::filesystem::create_directory(p, ec)) {
        path_ = p;
        return;
      }
    }
    FailToWrite(PathText(base), TError(FailureOf(ec), PathText(base), ec.message()), lang);
  }
  // Never throws: errors of the removal are only stored in ec. Only a constructed folder reaches
  // here, as the constructor throws unless path_ is set.
  ~TScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  std::filesystem::path File(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

using TFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Copies all of from to to; false on a read or write failure.
bool Copy(std::FILE* from, std::FILE* to) {
  char buf[1 << 16];
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, from);
    if (n && std::fwrite(buf, 1, n, to) != n) return false;
    // A short read means end of file or an error; ferror tells which. Example: a 70000-byte input
    // takes a full 65536-byte read and then a 4464-byte one.
    if (n < sizeof buf) return !std::ferror(from);
  }
}

[[noreturn]] void FailStdout(TLang lang) { throw TCliFailure{std::u16string(msg::CannotWrite[lang]) + u"stdout"}; }

void CopyToStdout(const std::filesystem::path& file, TLang lang) {
  const TFile in(OpenFile(file, "rb"), &std::fclose);
  // The flush surfaces write errors that stdio had only buffered.
  if (!in || !Copy(in.get(), stdout) || std::fflush(stdout) != 0) FailStdout(lang);
}

}  // namespace

std::shared_ptr<TTarn2Base> MakeOfflineLink(TLang lang) {
  auto link = TTarn2Base::Create(MakeSystemComPort());
  link->SetLang(lang);
  return link;
}

void LoadArchive(ITarn2& link, const std::string& file, TLang lang) {
  std::filesystem::path path = TextPath(file);
  // Declared at function scope so the scratch copy outlives LoadResults and is removed only
  // afterward.
  std::optional<TScratchFolder> scratch;
  if (IsStdStream(file)) {
    scratch.emplace(lang);
    path = scratch->File("stdin.tarn2");
    const TFile out(OpenFile(path, "wb"), &std::fclose);
    // out closes at the end of this block, so the copy is complete on disk before it is loaded.
    if (!out || !Copy(stdin, out.get()) || std::fflush(out.get()) != 0)
      throw TCliFailure{msg::CannotRead[lang] + FromUtf8(file)};
  }
  if (const std::optional<TError> why = link.LoadResults(path))
    throw TCliFailure{msg::CannotRead[lang] + FromUtf8(file) + u"\n" + FileErrorText(*why, lang)};
}

TDryingGoals LoadGoalsFile(const std::string& file, TLang lang) {
  TGoalsRead read;
  try {
    read = LoadGoals(TextPath(file));
  } catch (const EInOutError& e) {
    throw TCliFailure{msg::GoalsFileUnreadable[lang] + FromUtf8(file) + u"\n" + GoalsFileErrorText(e.Error, lang)};
  }
  // Any refused row refuses the whole file; goals are returned only when there are no problems.
  if (read.Problems.empty()) return std::move(read.Goals);
  std::u16string text = msg::GoalsFileBad[lang] + FromUtf8(file);
  for (const TGoalProblem& p : read.Problems) text += u"\n" + GoalProblemText(p, lang);
  throw TCliFailure{std::move(text)};
}

void ReserveForFiles(TTarn2Base& link, const std::vector<std::string>& files) {
  // An entry takes at least 48 bytes. Room reserved beyond what arrives is
  // never touched, and so costs no memory.
  constexpr uintmax_t kLeastEntry = 48;
  // Example: a 4800-byte file counts as 100 entries; a file whose size cannot be read adds
  // nothing.
  uintmax_t entries = 0;
  for (const std::string& file : files) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(TextPath(file), ec);
    if (!ec) entries += size / kLeastEntry;
  }
  try {
    // Capped at 64u << 20, that is 67108864 entries, however large the files claim to be.
    link.Store().Reserve(link.Store().size() + size_t(std::min<uintmax_t>(entries, 64u << 20)));
  } catch (const std::exception&) {
    // Without the room the loads take it as they go.
  }
}

[[noreturn]] void FailToWrite(const std::string& file, const TError& error, TLang lang) {
  throw TCliFailure{msg::CannotWrite[lang] + FromUtf8(file) + u"\n" + FileErrorText(error, lang)};
}

void SaveArchive(ITarn2& link, const std::string& file, TLang lang) {
  WriteThroughPath(file, lang, [&](const std::filesystem::path& path) {
    try {
      link.SaveToFile(path);
    } catch (const EInOutError& e) {
      FailToWrite(file, e.Error, lang);
    }
  });
}

void WriteThroughPath(const std::string& file, TLang lang,
                      const std::function<void(const std::filesystem::path&)>& write) {
  // A named file is written in place; only "-" needs the scratch folder, which is removed after
  // its copy reaches stdout.
  if (!IsStdStream(file)) return write(TextPath(file));
  const TScratchFolder scratch(lang);
  const std::filesystem::path path = scratch.File("stdout");
  write(path);
  CopyToStdout(path, lang);
}

void WriteTextFile(const std::string& file, const std::string& text, TLang lang) {
  if (IsStdStream(file)) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) FailStdout(lang);
    return;
  }
  try {
    WriteWholeFile(TextPath(file), text);
  } catch (const EInOutError& e) {
    FailToWrite(file, e.Error, lang);
  }
}

std::string PartialFileName(const std::string& file) {
  const std::filesystem::path path = TextPath(file);
  const std::filesystem::path ext = path.extension();
  // Example: out/archive.tarn2 gives stem archive and tail .tarn2, so out/archive.partial.tarn2; a
  // name with no extension, data, gives data.partial.tarn2.
  const std::string stem = PathText(ext.empty() ? path.filename() : path.stem());
  const std::string tail = ext.empty() ? std::string(".tarn2") : PathText(ext);
  std::filesystem::path name;
  for (int n = 1;; ++n) {
    name = path.parent_path() / TextPath(stem + ".partial" + (n > 1 ? "." + std::to_string(n) : "") + tail);
    std::error_code ec;
    // Nothing there, not even a dangling link; past a thousand the last
    // name is replaced.
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec)) || n >= 1000) break;
  }
  return PathText(name);
}

void CheckReplaceable(const std::string& file, bool force, TLang lang) {
  if (IsStdStream(file)) return;
  std::error_code ec;
  // Checked before anything is written, so that a report of several page
  // files stops before the first; the writers refuse such a file as well.
  const auto status = std::filesystem::status(TextPath(file), ec);
  // A missing path passes both tests; a directory or other non-regular entry is refused even with
  // force.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    FailToWrite(file, TError(TFailure::NotAFile, file, {}), lang);
  if (!force && std::filesystem::exists(status)) throw TCliFailure{msg::FileExists[lang] + FromUtf8(file)};
}

void CheckNotAnInput(const std::string& output, const std::vector<std::string>& inputs, TLang lang) {
  if (IsStdStream(output)) return;
  for (const std::string& in : inputs) {
    if (IsStdStream(in)) continue;
    std::error_code ec;  // an output that does not exist yet is no input
    if (std::filesystem::equivalent(TextPath(in), TextPath(output), ec))
      throw TCliFailure{msg::OutputIsInput[lang] + FromUtf8(output)};
  }
}

std::filesystem::path DataFolderOf(const TCliOptions& o) {
  // make_preferred turns the given folder's separators into the system's own.
  if (!o.dataFolder.empty()) return TextPath(o.dataFolder).make_preferred();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return DataFolder(TextPath(QDir::toNativeSeparators(documents).toStdString()));
}

}  // namespace tarn2::cli

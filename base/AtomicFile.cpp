// The parts of the atomic writer that every platform shares.
#include "base/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "base/Errors.h"
#include "base/TempNames.h"

namespace tarn2 {

std::string PathText(const std::filesystem::path& p) {
  // The UTF-8 bytes are copied unchanged into a std::string, so messages carry the same text on
  // every system.
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path TextPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  // A bare file name has an empty parent, and "." lets that folder still be listed.
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

namespace {
std::string TempStem(const std::filesystem::path& target) { return PathText(target.filename()) + ".tmp"; }
}  // namespace

std::filesystem::path NextTempName(const std::filesystem::path& target, unsigned long pid) {
  static unsigned counter = 0;
  // Names look like "data.arc.tmp412-1": pid 412, then a counter that grows with each call in this
  // process, so names from one process do not repeat.
  return target.parent_path() / TextPath(TempStem(target) + std::to_string(pid) + "-" + std::to_string(++counter));
}

unsigned long TempOwner(const std::string& name, const std::string& stem) {
  if (!name.starts_with(stem)) return 0;
  const char* p = name.data() + stem.size();
  const char* end = name.data() + name.size();
  unsigned long pid = 0;
  const auto [dash, ec] = std::from_chars(p, end, pid);
  // Accepts only the stem, a nonzero pid, '-', and counter digits up to the end.
  // "data.arc.tmp412-1" gives 412, while "data.arc.tmp412-" and "data.arc.tmp412-1x" give 0.
  if (ec != std::errc() || pid == 0 || dash == end || *dash != '-' || dash + 1 == end) return 0;
  unsigned counter = 0;
  const auto [rest, ec2] = std::from_chars(dash + 1, end, counter);
  return ec2 == std::errc() && rest == end ? pid : 0;
}

void RemoveStaleTemps(const std::filesystem::path& target, unsigned long self, bool (*runs)(unsigned long)) {
  const std::string stem = TempStem(target);
  std::error_code ec;
  // A listing error ends the scan quietly. Files of this process, and of processes that runs
  // reports alive, are kept, and only regular files are removed.
  for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const unsigned long pid = TempOwner(PathText(it->path().filename()), stem);
    if (pid == 0 || pid == self || runs(pid)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

// Both the message and the TError name the target, not the temporary file.
void TAtomicFileWriter::Fail(const std::string& reason, TFailure kind) const {
  throw EInOutError("Cannot write file \"" + PathText(target_) + "\": " + reason,
                    TError(kind, PathText(target_), reason));
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  TAtomicFileWriter out(file);
  // Space takes at most kBufferSize bytes at once, so 2.5 MiB goes as 1, 1 and 0.5 MiB; empty
  // bytes skip the loop and go straight to Commit.
  for (size_t at = 0; at < bytes.size(); at += TAtomicFileWriter::kBufferSize) {
    const size_t n = std::min(TAtomicFileWriter::kBufferSize, bytes.size() - at);
    std::copy_n(bytes.data() + at, n, out.Space(n));
  }
  out.Commit();
}

// errno values: on Windows the system category would read them as the
// system's own error codes and give another error's text.
void TAtomicFileWriter::FailErrno(int err) const {
  const std::error_code ec(err, std::generic_category());
  throw EInOutError("Cannot write file \"" + PathText(target_) + "\": " + ec.message(),
                    TError(FailureOf(ec), PathText(target_), ec.message()));
}

}  // namespace tarn2

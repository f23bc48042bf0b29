// The parts of the atomic writer that every platform shares.
#include "base/AtomicFile.h"

#include <algorithm>
#include <system_error>

#include "base/Errors.h"

namespace tarn2 {

std::string PathText(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path TextPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void TAtomicFileWriter::Fail(const std::string& reason, TFailure kind) const {
  throw EInOutError("Cannot write file \"" + PathText(target_) + "\": " + reason,
                    TError(kind, PathText(target_), reason));
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  TAtomicFileWriter out(file);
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

// The parts of the atomic writer that every platform shares.
#include "base/AtomicFile.h"

#include <system_error>

#include "base/Errors.h"

namespace tarn2 {

std::string PathText(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

void TAtomicFileWriter::Fail(const std::string& reason) const {
  throw EInOutError("Cannot write file \"" + PathText(target_) + "\": " + reason);
}

void TAtomicFileWriter::FailErrno(int err) const { Fail(std::system_category().message(err)); }

}  // namespace tarn2

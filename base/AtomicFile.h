#pragma once
// Writes a file so that it replaces its predecessor only when complete: the
// bytes go to a temporary file in the same folder, which is flushed to disk
// and then renamed over the target. Until Commit succeeds the old file stays
// whole, and a writer dropped without Commit removes its temporary file.
// Where the system allows, the temporary file has no name until it is
// complete, so a killed process leaves nothing behind; named temporary files
// of processes that died are removed by the next writer of the same target.
// A target that exists must be a regular file (symbolic links are followed);
// a replaced file keeps its permissions and, where permitted, its owner.
// Every failure throws EInOutError with the system's text and the file name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/Errors.h"

namespace tarn2 {

// A path as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& p);
// The path that UTF-8 text names. A plain std::string would be read in the
// system's code page on Windows and mangle any non-ASCII name.
std::filesystem::path TextPath(std::string_view utf8);

// Writes bytes as the whole file through TAtomicFileWriter, with its refusals
// (a target that is a device, a pipe or a folder) and its EInOutError.
void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(const std::filesystem::path& target);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  // Room for n bytes (n up to kBufferSize) that become part of the file.
  // Inline: a file of many small records asks for room once a record.
  uint8_t* Space(size_t n) {
    if (used_ > 0 && used_ + n > kFlushAt) Flush();
    uint8_t* p = buf_.get() + used_;
    used_ += n;
    return p;
  }
  void Commit();
  // Commit under the target's name only while no file holds it: false, and
  // nothing written, when one does (even one that appeared meanwhile). For
  // files that must never replace another, such as backups.
  bool CommitNew();

  static constexpr size_t kBufferSize = size_t(1) << 20;
  // Small pieces are handed to the system once this much has gathered: the
  // buffer's first pages are used again while still in the cache, and the
  // rest of it is never touched.
  static constexpr size_t kFlushAt = size_t(256) << 10;

  // The text of an error about this file, for failures found by the caller.
  [[noreturn]] void Fail(const std::string& reason, TFailure kind = TFailure::IoError) const;

 private:
  void Flush();
  [[noreturn]] void FailErrno(int err) const;
  // Opens an unnamed temporary file; false where the file system has none.
  bool OpenUnnamed();
  void OpenNamed();
  // Gives the unnamed file a temporary name, ready for the rename.
  void LinkUnnamed();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool unnamed_ = false;
  bool done_ = false;
  // Left uninitialised: a small file touches only the pages it writes.
  std::unique_ptr<uint8_t[]> buf_;
  size_t used_ = 0;
};

}  // namespace tarn2

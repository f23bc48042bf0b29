// Atomic file replacement on Windows: a new file in the target's folder,
// flushed with FlushFileBuffers (_commit), then renamed over the target with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). Windows
// has no unnamed files: a killed process leaves its temporary file, which
// the next writer of the same target removes.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "base/AtomicFile.h"
#include "base/TempNames.h"
#include "base/WinText.h"

namespace tarn2 {

namespace {

// A process that cannot be opened for its state has ended (or never was);
// one that can and has no exit code yet still runs.
bool ProcessRuns(unsigned long pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's: theirs
  DWORD code = 0;
  const bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return runs;
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::filesystem::path& target) : target_(target) {
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, ec))) {
    const auto real = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) target_ = real;
  }

  // A folder, or a device such as NUL or a COM port, would be replaced by a
  // regular file (or written to as one).
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) FailErrno(EISDIR);
  HANDLE h = CreateFileW(target_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    if (type != FILE_TYPE_DISK) Fail("not a regular file", TFailure::NotAFile);
  }

  RemoveStaleTemps(target_, GetCurrentProcessId(), ProcessRuns);
  if (!OpenUnnamed()) OpenNamed();
  buf_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
}

bool TAtomicFileWriter::OpenUnnamed() { return false; }

void TAtomicFileWriter::OpenNamed() {
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = NextTempName(target_, GetCurrentProcessId());
    fd_ = _wopen(temp_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    FailErrno(err);
  }
}

void TAtomicFileWriter::LinkUnnamed() {}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (fd_ >= 0) _close(fd_);
  if (!done_ && !temp_.empty()) DeleteFileW(temp_.c_str());
}

void TAtomicFileWriter::Flush() {
  const uint8_t* p = buf_.get();
  size_t left = used_;
  while (left > 0) {
    const unsigned piece = unsigned(std::min<size_t>(left, size_t(1) << 30));
    const int n = _write(fd_, p, piece);
    if (n < 0) FailErrno(errno);
    p += n;
    left -= size_t(n);
  }
  used_ = 0;
}

void TAtomicFileWriter::Commit() {
  Flush();
  if (_commit(fd_) != 0) FailErrno(errno);
  const int fd = fd_;
  fd_ = -1;
  if (_close(fd) != 0) FailErrno(errno);
  // One rename over the target: a process killed at any moment leaves the
  // old file or the new one. ReplaceFileW would also keep the target's
  // security, but it is not one step everywhere (under wine a kill in the
  // middle of it has left neither file), so the file takes its folder's.
  // The attributes a user sets (hidden, system, not indexed) are set again.
  const DWORD old = GetFileAttributesW(target_.c_str());
  if (!MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail(WinErrorText(GetLastError()));
  done_ = true;
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (old != INVALID_FILE_ATTRIBUTES && (old & kKept) != 0)
    SetFileAttributesW(target_.c_str(), (GetFileAttributesW(target_.c_str()) & ~kKept) | (old & kKept));
}

// A move without MOVEFILE_REPLACE_EXISTING never replaces: it fails where a
// file already holds the name.
bool TAtomicFileWriter::CommitNew() {
  Flush();
  if (_commit(fd_) != 0) FailErrno(errno);
  const int fd = fd_;
  fd_ = -1;
  _close(fd);
  if (!MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return false;  // the destructor removes it
    Fail(WinErrorText(err));
  }
  temp_.clear();
  done_ = true;
  return true;
}

}  // namespace tarn2

// Atomic file replacement with POSIX calls. A Windows twin takes the same
// steps with CreateFileW, WriteFile, FlushFileBuffers and
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include "base/AtomicFile.h"
#include "base/TempNames.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarn2 {

namespace {

int RetryFsync(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

// A process killed between naming its temporary file and the rename leaves
// the file behind; the next writer of the target removes it. Files of
// processes that still run are theirs.
bool ProcessRuns(unsigned long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// Makes a new name in the folder durable; the data is safe already if this fails.
void SyncFolder(const std::filesystem::path& file) {
  const int dfd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    RetryFsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::filesystem::path& target) : target_(target) {
  // Saving through a symbolic link updates the file it points to and keeps
  // the link.
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, ec))) {
    const auto real = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) target_ = real;
  }

  // A device, a pipe or a folder would be replaced by a regular file.
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) FailErrno(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) Fail("not a regular file", TFailure::NotAFile);

  RemoveStaleTemps(target_, static_cast<unsigned long>(::getpid()), ProcessRuns);
  if (!OpenUnnamed()) OpenNamed();

  // A replaced file keeps its owner and permissions; a new one gets the
  // usual ones. Neither is fatal: the file is still written.
  if (exists) {
    struct stat now {};
    if (::fstat(fd_, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
      // Only root may give a file away; others can often keep the group.
      // The second try's failure leaves the group as it is (a cast to void
      // does not quiet the unused-result warning of fortified builds).
      if (::fchown(fd_, old.st_uid, old.st_gid) != 0 && ::fchown(fd_, uid_t(-1), old.st_gid) != 0) {
      }
    }
    // After fchown, which clears the set-id bits.
    (void)::fchmod(fd_, old.st_mode & 07777);
  }
  buf_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
}

bool TAtomicFileWriter::OpenUnnamed() {
#ifdef O_TMPFILE
  const int fd = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Naming it later goes through /proc; without /proc it could never be named.
  if (::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  unnamed_ = true;
  return true;
#else
  return false;
#endif
}

void TAtomicFileWriter::OpenNamed() {
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = NextTempName(target_, static_cast<unsigned long>(::getpid()));
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    FailErrno(err);
  }
}

void TAtomicFileWriter::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto name = NextTempName(target_, static_cast<unsigned long>(::getpid()));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = name;
      unnamed_ = false;
      return;
    }
    if (errno != EEXIST) break;
  }
  FailErrno(errno);
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!done_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void TAtomicFileWriter::Flush() {
  const uint8_t* p = buf_.get();
  size_t left = used_;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailErrno(errno);
    }
    p += n;
    left -= size_t(n);
  }
  used_ = 0;
}

void TAtomicFileWriter::Commit() {
  Flush();
  if (RetryFsync(fd_) != 0) FailErrno(errno);
  // The name comes only now: a process killed before this leaves no file.
  if (unnamed_) LinkUnnamed();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) FailErrno(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) FailErrno(errno);
  done_ = true;
  SyncFolder(target_);
}

// A hard link never replaces: it fails with EEXIST where rename would
// overwrite.
bool TAtomicFileWriter::CommitNew() {
  Flush();
  if (RetryFsync(fd_) != 0) FailErrno(errno);
  int rc;
  if (unnamed_)
    rc = ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd_)).c_str(), AT_FDCWD, target_.c_str(),
                  AT_SYMLINK_FOLLOW);
  else
    rc = ::link(temp_.c_str(), target_.c_str());
  const int err = errno;
  const int fd = fd_;
  fd_ = -1;
  ::close(fd);
  if (rc != 0) {
    if (err == EEXIST) return false;  // the destructor removes a named temporary file
    FailErrno(err);
  }
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  done_ = true;
  SyncFolder(target_);
  return true;
}

}  // namespace tarn2

// Atomic file replacement with POSIX calls. A Windows twin takes the same
// steps with CreateFileW, WriteFile, FlushFileBuffers and
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include "base/AtomicFile.h"

#include <fcntl.h>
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

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::filesystem::path& target) : target_(target) {
  // Saving through a symbolic link updates the file it points to and keeps
  // the link.
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, ec))) {
    const auto real = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) target_ = real;
  }

  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat old {};
  const bool replacing = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  static unsigned counter = 0;
  const std::string stem = PathText(target_.filename()) + ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = target_.parent_path() / (stem + std::to_string(++counter));
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) FailErrno(errno);
  // Not fatal when it fails: the file is still written, with default permissions.
  if (replacing) (void)::fchmod(fd_, old.st_mode & 07777);
  buf_.resize(kBufferSize);
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!done_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void TAtomicFileWriter::Flush() {
  const uint8_t* p = buf_.data();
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
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) FailErrno(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) FailErrno(errno);
  done_ = true;

  // Make the rename itself durable; the data is safe already if this fails.
  const std::filesystem::path dir = target_.parent_path().empty() ? "." : target_.parent_path();
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    RetryFsync(dfd);
    ::close(dfd);
  }
}

}  // namespace tarn2

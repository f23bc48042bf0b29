#pragma once
// A pseudo-terminal pair made by a test: the test plays the device on the
// master side and the port under test opens the slave path.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarn2::test {

class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    // Raw from the start: no echo or line editing of what is queued before
    // the port under test opens the slave.
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
  }
  ~Pty() { CloseMaster(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Ok() const { return master_ >= 0 && !path_.empty(); }
  const std::string& Path() const { return path_; }

  bool Send(const std::vector<uint8_t>& bytes) {
    return ::write(master_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  // What the port under test has written, waiting up to timeoutMs for
  // `want` bytes.
  std::vector<uint8_t> Take(size_t want, int timeoutMs) {
    std::vector<uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < want) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, int(left.count())) <= 0) continue;
      uint8_t buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0)
        got.insert(got.end(), buf, buf + n);
      else if (n < 0 && errno != EAGAIN)
        break;
    }
    return got;
  }
  // Waits until bytes sent on the master are queued on the slave side,
  // watched through a slave descriptor of the test's own that reads nothing.
  bool AwaitQueuedOnSlave(int timeoutMs) {
    if (watch_ < 0) watch_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    pollfd p{watch_, POLLIN, 0};
    return watch_ >= 0 && ::poll(&p, 1, timeoutMs) == 1;
  }
  // The device goes away: the slave side hangs up.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    if (watch_ >= 0) ::close(watch_);
    master_ = watch_ = -1;
  }

 private:
  int master_ = -1;
  int watch_ = -1;
  std::string path_;
};

}  // namespace tarn2::test

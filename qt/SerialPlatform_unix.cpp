// POSIX and Linux steps of the serial port: flock and TIOCEXCL for the
// exclusive use of a port, lock files, a plain write, FIONREAD for the
// driver's queue, sysfs for USB ids.
#include "qt/SerialPlatform.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <system_error>

namespace tarn2 {
namespace {

QString ReadSysfsValue(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).trimmed();
}

}  // namespace

bool PortPresent(const std::string& name) { return QFileInfo::exists(QString::fromStdString(name)); }

std::string PortDevicePath(const std::string& name) {
  if (name.starts_with('/') || name.starts_with("./") || name.starts_with("../")) return name;
  return "/dev/" + name;
}

namespace {

// The descriptor of the port open last, for the signal handler: the
// process has one such handler whatever it does, so the descriptor is the
// process's too.
std::atomic<int> exclusiveFd{-1};

void ReleaseAndEnd(int sig) {
  const int fd = exclusiveFd.load();
  if (fd >= 0) ::ioctl(fd, TIOCNXCL);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void HandleTerminationWhereUnhandled() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
      struct sigaction sa {};
      sa.sa_handler = ReleaseAndEnd;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);
    }
  });
}

}  // namespace

void LockOpenPort(qintptr handle) {
  ::flock(int(handle), LOCK_EX | LOCK_NB);
  exclusiveFd = int(handle);
  HandleTerminationWhereUnhandled();
}

void ReleaseOpenPort(qintptr handle) {
  int expected = int(handle);
  exclusiveFd.compare_exchange_strong(expected, -1);
}

// TIOCEXCL does not stop root, so the flag is asked for, and programs that
// lock with flock are seen through a trial lock.
bool PortOpenableAndFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int exclusive = 0;
  bool held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  if (!held) {
    held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return !held;
}

bool PortNeedsTrialOpen(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  if (!terminal) return true;
  // The folders where Qt Serial Port and UUCP-style programs keep their
  // LCK..name files, the name being the path below /dev with '_' for '/'.
  std::string name = path.starts_with("/dev/") ? path.substr(5) : path;
  std::replace(name.begin(), name.end(), '/', '_');
  for (const char* dir : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                          "/var/lock/lockdev", "/run/lock"}) {
    if (::access((std::string(dir) + "/LCK.." + name).c_str(), F_OK) == 0) return true;
  }
  return false;
}

TPortError DiagnosePort(const std::string& name, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {TPortFailure::NotFound, name, std::system_category().message(errno)};
  if (::access(path.c_str(), R_OK | W_OK) != 0) {
    const group* g = ::getgrgid(st.st_gid);
    return {TPortFailure::PermissionDenied, name, std::system_category().message(errno),
            g ? std::string(g->gr_name) : std::to_string(st.st_gid)};
  }
  return {TPortFailure::Busy, name, "the port is in use by another program"};
}

size_t WriteWithoutWaiting(qintptr handle, const void* data, size_t size) {
  const ssize_t n = ::write(int(handle), data, size);
  return n > 0 ? size_t(n) : 0;
}

size_t DriverQueuedBytes(qintptr handle) {
  int queued = 0;
  return ::ioctl(int(handle), FIONREAD, &queued) == 0 && queued > 0 ? size_t(queued) : 0;
}

// Walks up from the tty's device folder to the USB device that carries
// idVendor and idProduct.
bool PlatformUsbIds(const QString& portName, QString& vid, QString& pid) {
  QString dir = QFileInfo(QStringLiteral("/sys/class/tty/") + portName + QStringLiteral("/device")).canonicalFilePath();
  for (int depth = 0; depth < 6 && !dir.isEmpty() && dir != QStringLiteral("/"); ++depth) {
    vid = ReadSysfsValue(dir + QStringLiteral("/idVendor"));
    pid = ReadSysfsValue(dir + QStringLiteral("/idProduct"));
    if (!vid.isEmpty() && !pid.isEmpty()) return true;
    dir = QFileInfo(dir).path();
  }
  return false;
}

}  // namespace tarn2

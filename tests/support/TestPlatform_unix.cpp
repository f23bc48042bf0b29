/*
 * Gives the POSIX forms of the test platform helpers. Processes are made with fork and reaped with
 * waitpid, file marks are mode bits and owners, the size limit is an rlimit, and commands run
 * through popen.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/TestPlatform.h"

namespace tarn2::test {

const int kParentIsAFileErrno = ENOTDIR;

const char* const kNoSuchLibrary = "libtarn2-no-such-library.so.0";
const char* const kSomeSystemLibrary = "libz.so.1";

int ProcessId() { return int(::getpid()); }

// Forks a child that exits at once and reaps it, so the id returned names a process that has
// already ended.
int EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return int(pid);
}

// The child waits for signals until killed. A failed fork stores -1, which the destructor's id_ <=
// 0 check skips.
TLiveProcess::TLiveProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (;;) ::pause();
  }
  id_ = int(pid);
}

TLiveProcess::~TLiveProcess() {
  if (id_ <= 0) return;
  ::kill(pid_t(id_), SIGKILL);
  ::waitpid(pid_t(id_), nullptr, 0);
}

// The child sends itself SIGKILL after work, so it never returns into the test. Work that exits by
// itself gives false.
bool KilledInChild(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    work();
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// The args are unused because the fork already carries this process's state. A failed fork leaves
// id_ at 0, so Started is false.
TChild::TChild(const std::function<int()>& work, const std::vector<std::string>&) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work());
  id_ = pid > 0 ? int(pid) : 0;
}

// A child still running when the object is destroyed is killed and reaped.
TChild::~TChild() {
  if (Started() && !waited_) {
    Kill();
    Wait();
  }
}

void TChild::Kill() {
  if (Started()) ::kill(pid_t(id_), SIGKILL);
}

// A second Wait returns -1, and so does a child ended by a signal.
int TChild::Wait() {
  if (!Started() || waited_) return -1;
  waited_ = true;
  int status = 0;
  ::waitpid(pid_t(id_), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

void MarkFile(const std::filesystem::path& path) { ::chmod(path.c_str(), 0604); }

// Only the permission bits are compared, so file-type bits do not matter.
bool FileMarked(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == 0604;
}

constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 4322;

// chown to another user needs root. GivenAway checks for this same uid and gid.
bool GiveAway(const std::filesystem::path& path) {
  return ::geteuid() == 0 && ::chown(path.c_str(), kOtherUser, kOtherGroup) == 0;
}

bool GivenAway(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_uid == kOtherUser && st.st_gid == kOtherGroup;
}

// Both limits are saved for the destructor to restore, and only the soft limit is lowered.
TFileSizeLimit::TFileSizeLimit(long long bytes) {
  rlimit saved{};
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return;
  saved_[0] = (long long)saved.rlim_cur;
  saved_[1] = (long long)saved.rlim_max;
  // A write past the limit fails with EFBIG instead of killing the process.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = rlim_t(bytes);
  active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

TFileSizeLimit::~TFileSizeLimit() {
  if (!active_) return;
  rlimit saved{};
  saved.rlim_cur = rlim_t(saved_[0]);
  saved.rlim_max = rlim_t(saved_[1]);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, SIG_DFL);
}

bool WritesIntoReadOnlyFolders() { return ::geteuid() == 0; }

std::string HostPath(const std::filesystem::path& path) { return path.string(); }

// Each argument is put in single quotes and stderr is merged into stdout. A failed popen returns a
// message instead of output.
std::string OutputOf(const std::vector<std::string>& command) {
  std::string cmd;
  for (const std::string& a : command) cmd += "'" + a + "' ";
  cmd += "2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "cannot run " + command.front();
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

bool FilesHaveModeBits() { return true; }

}  // namespace tarn2::test

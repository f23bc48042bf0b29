#pragma once
// What some tests need of the operating system beyond the standard library:
// other processes, special files, limits and mode bits. Each system has its
// own file of these; where a system has no such thing the function says so
// and the test names why it cannot run there.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarn2::test {

int ProcessId();

// A shared library that no system has, and one that every system has.
extern const char* const kNoSuchLibrary;
extern const char* const kSomeSystemLibrary;

// The error of a path that goes on through a regular file: ENOTDIR on POSIX
// systems, ENOENT on Windows.
extern const int kParentIsAFileErrno;

// The id of a process of this program that has already ended.
int EndedProcessId();

// Another process that runs while this object lives.
class TLiveProcess {
 public:
  TLiveProcess();
  ~TLiveProcess();
  TLiveProcess(const TLiveProcess&) = delete;
  TLiveProcess& operator=(const TLiveProcess&) = delete;
  int Id() const { return id_; }

 private:
  int id_ = 0;
  void* handle_ = nullptr;
};

// Runs work in a child process of this one, killed the moment work
// returns, and waits for it; false where the system cannot fork.
bool KilledInChild(const std::function<void()>& work);

// A child process that does work and ends with its result: a fork of this
// process where the system has fork (the work then finds this process's
// state), else this program started again with args (after its name),
// which must lead it to the same work. Kill ends it at once, as a power
// cut or a task manager would.
class TChild {
 public:
  TChild(const std::function<int()>& work, const std::vector<std::string>& args);
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  bool Started() const { return id_ > 0; }
  void Kill();
  // The exit status; -1 when it was killed or never started.
  int Wait();

 private:
  int id_ = 0;
  void* handle_ = nullptr;
  bool waited_ = false;
};

// A named pipe at path; false where the file system has none (Windows keeps
// its pipes outside the file system).
bool MakeFifo(const std::filesystem::path& path);

// Marks a file in a way a replacing save must keep (mode 0604 on POSIX
// systems, the hidden attribute on Windows), and tells whether it is so.
void MarkFile(const std::filesystem::path& path);
bool FileMarked(const std::filesystem::path& path);
// Gives the file to another owner where this process may (root); false
// where it cannot. GivenAway: the file still has that owner.
bool GiveAway(const std::filesystem::path& path);
bool GivenAway(const std::filesystem::path& path);

// Limits the size of the files this process writes while it lives; Active()
// is false where the system has no such limit.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(long long bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  long long saved_[2] = {0, 0};
};

// True where files carry POSIX mode bits that the umask shapes.
bool FilesHaveModeBits();

// True when a folder without write permission still takes new files from
// this process (root, or a system whose folders have no such permission).
bool WritesIntoReadOnlyFolders();

// A path as the programs that OutputOf starts name it: under wine the Linux
// path of the file.
std::string HostPath(const std::filesystem::path& path);

// Runs a program with arguments and returns what it printed on its
// standard output and error; on Windows the program may be a Linux one
// when the tests run under wine.
std::string OutputOf(const std::vector<std::string>& command);

}  // namespace tarn2::test

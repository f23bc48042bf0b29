/*
 * Provides the Windows side of the test platform: processes started from this test binary, child
 * processes with exit codes, file marking through the hidden attribute, and the output of other
 * programs. StartSelf relaunches this executable with a GoogleTest filter that matches no test, so
 * the copy either exits at once or, created suspended, stays alive until terminated. Features with
 * no counterpart here (fifos, giving files away, size limits, mode bits, killing inside a child)
 * answer false or do nothing. OutputOf reads a Windows program's output through a pipe; a command
 * starting with "/" instead runs through a shell under wine, with a file polled until it appears.
 */
#include <windows.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "base/AtomicFile.h"
#include "base/WinText.h"
#include "support/TestPlatform.h"

namespace tarn2::test {
namespace {

// Starts this program again with arguments that make GoogleTest run
// nothing: a process that ends at once, or stays while suspended.
PROCESS_INFORMATION StartSelf(DWORD flags) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The filter "-*" excludes every test, so the relaunched copy runs none.
  std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
  // Its output is dropped.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  // Opened inheritable through sa, and CreateProcessW passes TRUE for inheritance, so the child
  // can use this handle as its stdout and stderr.
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = nul;
  si.hStdError = nul;
  PROCESS_INFORMATION pi{};
  // On failure pi is zeroed, so callers detect it by a null hProcess.
  if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si, &pi)) pi = {};
  // The child holds its own inherited copy, so the parent's copy can be closed right away.
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  return pi;
}

// Wraps the text in double quotes and puts a backslash before each embedded quote, e.g. a"b
// becomes "a\"b".
std::wstring Quoted(const std::wstring& arg) {
  std::wstring q = L"\"";
  for (wchar_t c : arg) {
    if (c == L'"') q += L'\\';
    q += c;
  }
  return q + L"\"";
}

}  // namespace

const int kParentIsAFileErrno = ENOENT;

const char* const kNoSuchLibrary = "libtarn2-no-such-library.dll";
const char* const kSomeSystemLibrary = "kernel32.dll";

int ProcessId() { return int(GetCurrentProcessId()); }

int EndedProcessId() {
  // Returns 0 if the child could not start; otherwise the id is returned only after the process
  // has ended.
  const PROCESS_INFORMATION pi = StartSelf(0);
  if (!pi.hProcess) return 0;
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return int(pi.dwProcessId);
}

TLiveProcess::TLiveProcess() {
  // A suspended child never runs its main thread, so it stays alive until the destructor
  // terminates it; only the process handle is kept.
  const PROCESS_INFORMATION pi = StartSelf(CREATE_SUSPENDED);
  if (!pi.hProcess) return;
  CloseHandle(pi.hThread);
  handle_ = pi.hProcess;
  id_ = int(pi.dwProcessId);
}

TLiveProcess::~TLiveProcess() {
  if (!handle_) return;
  TerminateProcess(handle_, 1);
  // Waiting after TerminateProcess makes sure the process has ended before its handle is closed.
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
}

bool KilledInChild(const std::function<void()>&) { return false; }

TChild::TChild(const std::function<int()>&, const std::vector<std::string>& args) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = Quoted(self);
  for (const std::string& a : args) line += L" " + Quoted(WideText(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
  CloseHandle(pi.hThread);
  handle_ = pi.hProcess;
  id_ = int(pi.dwProcessId);
}

TChild::~TChild() {
  if (!handle_) return;
  // Only a child not yet waited for is killed and reaped; Wait sets waited_.
  if (!waited_) {
    Kill();
    Wait();
  }
  CloseHandle(handle_);
}

void TChild::Kill() {
  // Exit code 137 is the value Wait turns into -1, marking a killed child.
  if (handle_) TerminateProcess(handle_, 137);
}

int TChild::Wait() {
  if (!handle_ || waited_) return -1;
  waited_ = true;
  WaitForSingleObject(handle_, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  // A child killed by Kill gives 137 and reads -1; one exiting with 3 reads 3. A second call to
  // Wait returns -1 at once.
  return code == 137 ? -1 : int(code);
}

bool MakeFifo(const std::filesystem::path&) { return false; }

void MarkFile(const std::filesystem::path& path) {
  SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | FILE_ATTRIBUTE_HIDDEN);
}

bool FileMarked(const std::filesystem::path& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  // A missing file reads as unmarked, because INVALID_FILE_ATTRIBUTES is checked first.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_HIDDEN);
}

// Only an administrator could, through security descriptors: not here.
bool GiveAway(const std::filesystem::path&) { return false; }
bool GivenAway(const std::filesystem::path&) { return false; }

TFileSizeLimit::TFileSizeLimit(long long) {}
TFileSizeLimit::~TFileSizeLimit() {}

// A folder's read-only attribute does not keep files out of it.
bool WritesIntoReadOnlyFolders() { return true; }

std::string HostPath(const std::filesystem::path& path) {
  using TUnixName = char*(CDECL*)(const wchar_t*);
  // wine_get_unix_file_name is looked up in kernel32 and is found only under wine; without it the
  // path text is returned unchanged.
  const auto unixName = reinterpret_cast<TUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return PathText(path);
  char* name = unixName(std::filesystem::absolute(path).c_str());
  if (!name) return PathText(path);
  std::string text = name;
  // The returned name is copied first, then freed from the process heap.
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

namespace {

// Under wine a Linux program runs as itself, but its output does not reach
// our pipes and its process cannot be waited for: a shell writes the output
// to a file and renames it when done, and the file is awaited.
std::string OutputOfLinuxProgram(const std::vector<std::string>& command) {
  // The process id and tick count in the name keep concurrent runs from sharing one output file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() /
      ("tarn2-output-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
  const std::string outText = HostPath(out);
  // $0 is the program and $@ its arguments; output and errors go to a .part file that mv renames,
  // so the final name appears only once writing is done.
  std::wstring line = L"Z:\\bin\\sh -c " + Quoted(L"\"$0\" \"$@\" >'" + WideText(outText) + L".part' 2>&1; mv '" +
                                                  WideText(outText) + L".part' '" + WideText(outText) + L"'");
  for (const std::string& a : command) line += L" " + Quoted(WideText(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return "cannot run " + command.front() + ": " + WinErrorText(GetLastError());
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Polls every 20 ms for at most 60000 ms; if the file never appears, the read below yields empty
  // text.
  for (int waited = 0; waited < 60000 && !std::filesystem::exists(out); waited += 20) Sleep(20);
  std::ifstream in(out, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  in.close();
  std::error_code ec;
  // The error_code overload keeps a missing file from throwing.
  std::filesystem::remove(out, ec);
  return text;
}

}  // namespace

// A program named by a Linux path ("/usr/bin/python3") runs as a Linux
// program under wine.
std::string OutputOf(const std::vector<std::string>& command) {
  if (command.front().starts_with("/")) return OutputOfLinuxProgram(command);
  std::wstring program = WideText(command.front());
  std::wstring line = Quoted(program);
  for (size_t i = 1; i < command.size(); ++i) line += L" " + Quoted(WideText(command[i]));

  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return "cannot make a pipe";
  // The read end is not inherited, so the child holds only the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  PROCESS_INFORMATION pi{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // Closing the parent's write end lets ReadFile report the end of the pipe once the child exits;
  // otherwise the read loop would never finish.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return "cannot run " + command.front() + ": " + WinErrorText(GetLastError());
  }
  std::string out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(readEnd);
  // The wait comes after the pipe is drained, so a child that fills the pipe is never left blocked
  // while the parent waits.
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return out;
}

bool FilesHaveModeBits() { return false; }

}  // namespace tarn2::test

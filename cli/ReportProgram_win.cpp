// Windows has no exec: the report program runs as a child that shares this
// console, and its exit status becomes this process's.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "base/WinText.h"
#include "cli/ReportProgram.h"

namespace tarn2::cli {
namespace {

// One argument quoted as the C runtime reads it back: backslashes are
// doubled only before a quote.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
    } else if (c == L'"') {
      q.append(slashes * 2 + 1, L'\\');
      slashes = 0;
    } else {
      q.append(slashes, L'\\');
      slashes = 0;
    }
    if (c != L'\\') q += c;
  }
  q.append(slashes * 2, L'\\');
  return q + L"\"";
}

}  // namespace

std::string ExecReportProgram(const std::string& toolDir, char*[]) {
  const std::wstring places[] = {WideText(toolDir + "/" TARN2_REPORT_DIR_FROM_BIN "/tarn2ctl-report.exe"),
                                 WideText(toolDir + "/tarn2ctl-report.exe")};
  // The arguments as typed, from the UTF-16 command line.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring rest;
  for (int i = 1; wide && i < count; ++i) rest += L" " + Quoted(wide[i]);
  if (wide) LocalFree(wide);
  std::fflush(nullptr);
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (const std::wstring& path : places) {
    std::wstring line = Quoted(path) + rest;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      WaitForSingleObject(pi.hProcess, INFINITE);
      DWORD code = 1;
      GetExitCodeProcess(pi.hProcess, &code);
      CloseHandle(pi.hProcess);
      std::fflush(nullptr);
      ExitProcess(code);
    }
    // A place without the program is normal; any other failure is the answer.
    error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      return Utf8Text(path) + ": " + WinErrorText(error);
  }
  return Utf8Text(places[0]) + ": " + WinErrorText(error);
}

std::string ReportFontFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT size = GetWindowsDirectoryW(windows, MAX_PATH);
  if (size == 0 || size >= MAX_PATH) return {};
  return Utf8Text(std::wstring(windows, size) + L"\\Fonts");
}

}  // namespace tarn2::cli

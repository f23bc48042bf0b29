// The window program is built for the GUI subsystem: the C runtime's
// stdout is not to be trusted with cmd's redirection, so the text is
// written to the process's output handle itself.
#include <windows.h>

#include <string>

#include "app/StartOptions.h"
#include "base/WinText.h"

namespace tarn2 {
namespace {

bool WriteAll(HANDLE out, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

void WriteStartAnswer(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out && out != INVALID_HANDLE_VALUE && !GetConsoleMode(out, &mode)) {
    // A file or a pipe: the bytes as they are, as tarn2ctl writes them.
    WriteAll(out, text);
    FlushFileBuffers(out);
    return;
  }
  // Started from a console without redirection: that console shows it.
  if (!out || out == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE) {
      out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      if (out == INVALID_HANDLE_VALUE) return;
    }
  }
  const std::wstring wide = WideText(text);
  DWORD written = 0;
  if (!WriteConsoleW(out, wide.data(), DWORD(wide.size()), &written, nullptr)) WriteAll(out, text);
}

}  // namespace tarn2

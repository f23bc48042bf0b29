// Windows: a COM port is there when the system has a device name for it.
#include <windows.h>

#include "base/WinText.h"
#include "qt/SerialPlatform.h"

namespace tarn2 {

bool PortPresent(const std::string& name) {
  std::string device = name;
  if (device.starts_with("\\\\.\\")) device.erase(0, 4);
  wchar_t target[1024];
  return QueryDosDeviceW(WideText(device).c_str(), target, DWORD(std::size(target))) != 0 ||
         GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

}  // namespace tarn2

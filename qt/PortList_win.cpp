// The port list on Windows: the COM port interfaces that SetupAPI knows,
// each with its friendly name and first hardware id (the port's name from
// its device key only tells ports listed twice apart); then
// ports the system lists in HARDWARE\DEVICEMAP\SERIALCOMM that no device
// carries (built-in ports), and under wine the ports mapped in its
// Software\Wine\Ports, without ids.
#include <windows.h>

// Defines the GUIDs that the next headers declare.
#include <initguid.h>

#include <setupapi.h>
#include <winioctl.h>

#include <algorithm>

#include "base/WinText.h"
#include "qt/PortList.h"

namespace tarn2 {
namespace {

std::wstring RegistryText(HKEY key, const wchar_t* name) {
  wchar_t value[256] = {};
  DWORD size = sizeof value - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return std::wstring(value, size / sizeof(wchar_t)).c_str();
}

// A device property as UTF-8; a list of texts keeps its NUL separators.
std::string DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& dev, DWORD property) {
  wchar_t value[1024] = {};
  DWORD size = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(set, &dev, property, nullptr, reinterpret_cast<BYTE*>(value),
                                         sizeof value - 2 * sizeof(wchar_t), &size))
    return {};
  std::wstring text(value, size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return Utf8Text(text);
}

void AddInterfaceDevices(std::vector<TPortDevice>& out, std::vector<std::string>& names) {
  HDEVINFO set =
      SetupDiGetClassDevsW(&GUID_DEVINTERFACE_COMPORT, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA dev{};
  dev.cbSize = sizeof dev;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &dev); ++i) {
    HKEY key = SetupDiOpenDevRegKey(set, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    const std::string port = Utf8Text(RegistryText(key, L"PortName"));
    RegCloseKey(key);
    if (port.empty()) continue;
    // The meter's port name is read from its friendly name, "USB Serial
    // Device (COM7)"; a device without one is named by its port alone.
    TPortDevice d;
    d.FriendlyName = DeviceProperty(set, dev, SPDRP_FRIENDLYNAME);
    if (d.FriendlyName.empty()) d.FriendlyName = "(" + port + ")";
    d.HardwareId = FirstHardwareId(DeviceProperty(set, dev, SPDRP_HARDWAREID));
    out.push_back(std::move(d));
    names.push_back(port);
  }
  SetupDiDestroyDeviceInfoList(set);
}

// Ports listed as values of a registry key: the port's name is the value's
// text (SERIALCOMM) or the value's own name (wine's list of mapped ports).
void AddListedPorts(const wchar_t* path, bool nameIsPort, std::vector<TPortDevice>& out,
                    std::vector<std::string>& names) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256], value[256] = {};
    DWORD nameSize = DWORD(std::size(name)), valueSize = sizeof value - sizeof(wchar_t), type = 0;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueSize) !=
        ERROR_SUCCESS)
      break;
    if (type != REG_SZ) continue;
    std::string port =
        Utf8Text(nameIsPort ? std::wstring(name, nameSize) : std::wstring(value, valueSize / sizeof(wchar_t)).c_str());
    std::transform(port.begin(), port.end(), port.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    if (nameIsPort && !port.starts_with("COM")) continue;
    if (port.empty() || std::find(names.begin(), names.end(), port) != names.end()) continue;
    out.push_back({"Serial port (" + port + ")", ""});
    names.push_back(port);
  }
  RegCloseKey(key);
}

}  // namespace

std::vector<TPortDevice> ListSerialDevices() {
  std::vector<TPortDevice> out;
  std::vector<std::string> names;
  AddInterfaceDevices(out, names);
  AddListedPorts(L"HARDWARE\\DEVICEMAP\\SERIALCOMM", false, out, names);
  AddListedPorts(L"Software\\Wine\\Ports", true, out, names);
  return out;
}

}  // namespace tarn2

#include "device/MeterPorts.h"

#include <algorithm>

namespace tarn2 {

std::string GetDeviceDescription(const TPortDevice& dev) { return dev.FriendlyName + " - " + dev.HardwareId; }

std::vector<std::string> EnumerateMeterPorts(const std::vector<TPortDevice>& devices) {
  std::vector<std::string> ports;
  for (const TPortDevice& dev : devices) {
    std::string d = GetDeviceDescription(dev);
    if (d.find(kMeterHardwareId) == std::string::npos) continue;
    const size_t open = d.find('(');
    if (open != std::string::npos) d.erase(0, open + 1);
    const size_t close = d.find(')');
    if (close != std::string::npos) d.erase(close);
    ports.push_back(d);
  }
  return ports;
}

namespace {

// The four hexadecimal digits after key in entry, upper-cased, or "".
std::string IdAfter(std::string_view entry, std::string_view key) {
  for (size_t at = entry.find(key); at != std::string_view::npos; at = entry.find(key, at + 1)) {
    const std::string_view digits = entry.substr(at + key.size(), 4);
    if (digits.size() == 4 && digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos)
      return std::string(digits);
  }
  return {};
}

}  // namespace

std::string UsbHardwareId(std::string_view hardwareIds) {
  while (!hardwareIds.empty()) {
    const size_t end = std::min(hardwareIds.find('\0'), hardwareIds.size());
    std::string entry(hardwareIds.substr(0, end));
    hardwareIds.remove_prefix(std::min(end + 1, hardwareIds.size()));
    for (char& c : entry)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const std::string vid = IdAfter(entry, "VID_");
    const size_t vidAt = entry.find("VID_" + vid);
    const std::string pid = vid.empty() ? std::string() : IdAfter(entry.substr(vidAt), "PID_");
    if (!pid.empty()) return "USB\\VID_" + vid + "&PID_" + pid;
  }
  return {};
}

}  // namespace tarn2

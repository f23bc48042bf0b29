#include "device/MeterPorts.h"

namespace tarn2 {

std::string GetDeviceDescription(const TPortDevice& dev) { return dev.FriendlyName + " - " + dev.HardwareId; }

std::vector<std::string> EnumerateMeterPorts(const std::vector<TPortDevice>& devices) {
  std::vector<std::string> ports;
  for (const TPortDevice& dev : devices) {
    std::string d = GetDeviceDescription(dev);
    if (d.find(kMeterHardwareId) == std::string::npos) continue;
    const size_t open = d.find('(');
    // With no '(' the whole description stays; "USB Serial Device (COM7) - USB\VID_0483&PID_0151"
    // becomes "COM7".
    if (open != std::string::npos) d.erase(0, open + 1);
    const size_t close = d.find(')');
    if (close != std::string::npos) d.erase(close);
    ports.push_back(d);
  }
  return ports;
}

std::string FirstHardwareId(std::string_view hardwareIds) {
  // Without a NUL the whole string is the first id.
  return std::string(hardwareIds.substr(0, hardwareIds.find('\0')));
}

}  // namespace tarn2

#pragma once
// Which serial ports belong to meters: a port whose hardware id holds the
// meter's USB ids; its name stands between the parentheses of the port's
// friendly name.
#include <string>
#include <string_view>
#include <vector>

namespace tarn2 {

inline constexpr const char* kMeterHardwareId = "VID_0483&PID_0151";

// One serial port device as the platform lists it.
struct TPortDevice {
  std::string FriendlyName;  // "USB Serial Device (ttyACM0)"
  std::string HardwareId;    // "USB\VID_0483&PID_0151"
};

// "friendly name - hardware id"
std::string GetDeviceDescription(const TPortDevice& dev);
// Port names of the meter ports, in the platform's order.
std::vector<std::string> EnumerateMeterPorts(const std::vector<TPortDevice>& devices);

// The USB ids in a device's list of hardware ids (entries separated by NUL
// characters, as Windows gives them: "USB\VID_0483&PID_0151&REV_0200",
// "FTDIBUS\VID_0403+PID_6001+A1B2C3D4A\0000"), as "USB\VID_xxxx&PID_xxxx"
// in upper case; empty when no entry names both ids.
std::string UsbHardwareId(std::string_view hardwareIds);

}  // namespace tarn2

#pragma once
// Which serial ports belong to meters: a port whose hardware id holds the
// meter's USB ids, spelt exactly so; its name stands between the
// parentheses of the port's friendly name ("USB Serial Device (COM7)").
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

// The first entry of a device's list of hardware ids (entries separated by
// NUL characters, as Windows gives them, most specific first): the one the
// meter test looks at, as written.
std::string FirstHardwareId(std::string_view hardwareIds);

}  // namespace tarn2

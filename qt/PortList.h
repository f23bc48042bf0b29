#pragma once
// The serial ports of this machine as (friendly name, hardware id) pairs.
#include <string>
#include <vector>

#include "device/MeterPorts.h"
#include "qt/SerialPlatform.h"

namespace tarn2 {

// Friendly name: the port's description followed by " (" + port name + ")";
// hardware id: "USB\VID_xxxx&PID_xxxx" in upper-case hexadecimal. Where Qt
// knows no USB ids (no udev database), they are read from sysfs.
std::vector<TPortDevice> ListSerialDevices();

// The meter ports among the devices, followed by every extra path that
// exists now (ports named on the command line, pseudo-terminals included).
std::vector<std::string> PresentMeterPorts(const std::vector<TPortDevice>& devices,
                                           const std::vector<std::string>& extraPaths);

}  // namespace tarn2

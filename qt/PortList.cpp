/*
 * Lists meter ports from the enumerated devices, then adds the extra paths that exist at call
 * time.
 */
#include "qt/PortList.h"

#include "qt/SerialPlatform.h"

namespace tarn2 {

std::vector<std::string> PresentMeterPorts(const std::vector<TPortDevice>& devices,
                                           const std::vector<std::string>& extraPaths) {
  std::vector<std::string> ports = EnumerateMeterPorts(devices);
  // Extra paths follow the meter ports, in their given order.
  for (const std::string& p : extraPaths)
    if (PortPresent(p)) ports.push_back(p);
  return ports;
}

}  // namespace tarn2

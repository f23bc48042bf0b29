#include "device/MeterPorts.h"

#include <gtest/gtest.h>

namespace tarn2 {
namespace {

TEST(EnumerateMeterPorts, KeepsMeterPortsInOrderByTheirNamesInParentheses) {
  const std::vector<TPortDevice> devices = {
      {"USB Serial Device (ttyACM0)", "USB\\VID_0483&PID_0151"},
      {"Other adapter (ttyUSB0)", "USB\\VID_0403&PID_6001"},
      {"lower-case ids (ttyACM1)", "USB\\vid_0483&pid_0151"},
      {"Second meter (ttyACM2) extra", "USB\\VID_0483&PID_0151&REV_0200"},
      {"No parentheses", "USB\\VID_0483&PID_0151"},
  };
  EXPECT_EQ(EnumerateMeterPorts(devices),
            (std::vector<std::string>{"ttyACM0", "ttyACM2", "No parentheses - USB\\VID_0483&PID_0151"}));
  EXPECT_EQ(GetDeviceDescription(devices[0]), "USB Serial Device (ttyACM0) - USB\\VID_0483&PID_0151");
}

}  // namespace
}  // namespace tarn2

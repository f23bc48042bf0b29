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

// Friendly names as Windows gives them, with the first of each device's
// hardware ids: the port is what stands between the first parentheses, and
// only the meter's ids spelt exactly make a meter port.
TEST(EnumerateMeterPorts, FriendlyNamesAndHardwareIds) {
  using namespace std::string_literals;
  const char* meter = "USB\\VID_0483&PID_0151&REV_0200";
  const struct {
    std::string friendlyName, hardwareIds;
    std::vector<std::string> want;
  } cases[] = {
      {"USB Serial Device (COM7)", meter, {"COM7"}},
      {"Устройство с последовательным интерфейсом USB (COM12)", meter, {"COM12"}},
      {"USB Serial Device (COM7)", "USB\\VID_0483&PID_0152", {}},        // another product
      {"USB Serial Device (COM7)", "USB\\vid_0483&pid_0151", {}},        // lower case
      {"Communications Port (COM1)", "ACPI\\PNP0501\0*PNP0501\0"s, {}},  // a built-in port
      {"USB Serial Device (COM4)", "USB\\VID_0483&PID_0151&REV_0200\0USB\\VID_0483&PID_0151\0"s, {"COM4"}},
      {"USB Serial Device (COM4)", "USB\\VID_1234&PID_0001\0USB\\VID_0483&PID_0151\0"s, {}},  // only the first id
      {"Meter (left) (COM8)", meter, {"left"}},                                               // the first parentheses
      {"(COM9)", meter, {"COM9"}},  // a device without a friendly name of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.friendlyName + " / " + c.hardwareIds);
    EXPECT_EQ(EnumerateMeterPorts({{c.friendlyName, FirstHardwareId(c.hardwareIds)}}), c.want);
  }
}

}  // namespace
}  // namespace tarn2

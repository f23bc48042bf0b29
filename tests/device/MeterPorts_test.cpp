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

// Windows lists several ids per device, most specific first, in drivers'
// own spellings; the meter must be found by any of them.
TEST(UsbHardwareId, FindsBothIdsInAnyEntryOfTheList) {
  using namespace std::string_literals;
  const struct {
    std::string ids, want;
  } cases[] = {
      {"USB\\VID_0483&PID_0151&REV_0200\0USB\\VID_0483&PID_0151\0"s, "USB\\VID_0483&PID_0151"},
      {"USB\\VID_0483&PID_0151&MI_00"s, "USB\\VID_0483&PID_0151"},
      {"usb\\vid_0483&pid_015a"s, "USB\\VID_0483&PID_015A"},
      {"FTDIBUS\\VID_0403+PID_6001+A1B2C3D4A\\0000"s, "USB\\VID_0403&PID_6001"},
      {"ACPI\\PNP0501\0*PNP0501\0"s, ""},                                      // a built-in port
      {"ACPI\\PNP0501\0USB\\VID_0483&PID_0151\0"s, "USB\\VID_0483&PID_0151"},  // a later entry
      {"USB\\VID_04&PID_0151"s, ""},                                           // too few digits
      {"USB\\VID_0483&PID_01G1"s, ""},                                         // no hexadecimal
      {"USB\\PID_0151&VID_0483"s, ""},                                         // the product id before the vendor's
      {"USB\\VID_0483\0PID_0151"s, ""},                                        // the ids in different entries
      {""s, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids);
    EXPECT_EQ(UsbHardwareId(c.ids), c.want);
  }
}

}  // namespace
}  // namespace tarn2

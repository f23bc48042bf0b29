// The Windows serial port where no port is needed: how system errors become
// the kinds of failure the user reads, and a port that is not there. The
// port's traffic is checked end to end against the simulator under wine.
#include "qt/WinComPort.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tarn2 {
namespace {

TEST(WinComPort, SystemErrorsBecomeTheFailuresUsersRead) {
  const struct {
    DWORD code;
    TPortFailure opening, open;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, TPortFailure::NotFound, TPortFailure::ClosedByDevice},
      {ERROR_ACCESS_DENIED, TPortFailure::Busy, TPortFailure::ClosedByDevice},  // another program has it
      {ERROR_SHARING_VIOLATION, TPortFailure::Busy, TPortFailure::ClosedByDevice},
      {ERROR_PRIVILEGE_NOT_HELD, TPortFailure::PermissionDenied, TPortFailure::PermissionDenied},
      {ERROR_GEN_FAILURE, TPortFailure::IoError, TPortFailure::ClosedByDevice},  // a pulled USB device
      {ERROR_OPERATION_ABORTED, TPortFailure::IoError, TPortFailure::ClosedByDevice},
      {ERROR_INVALID_PARAMETER, TPortFailure::IoError, TPortFailure::IoError},
      {ERROR_INVALID_FUNCTION, TPortFailure::NotFound, TPortFailure::IoError},  // no serial device behind the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PortFailureOfSystemError(c.code, true), c.opening);
    EXPECT_EQ(PortFailureOfSystemError(c.code, false), c.open);
  }
}

// COM10 and above are reachable only through the device path.
TEST(WinComPort, PortNamesBecomeDevicePaths) {
  EXPECT_EQ(ComDevicePath("COM5"), L"\\\\.\\COM5");
  EXPECT_EQ(ComDevicePath("COM12"), L"\\\\.\\COM12");
  EXPECT_EQ(ComDevicePath("\\\\.\\COM3"), L"\\\\.\\COM3");
}

TEST(WinComPort, AMissingPortIsReportedOnceAsNotFound) {
  TWinComPort port;
  int reports = 0;
  TPortError got;
  port.OnException = [&](const TPortError& e) {
    ++reports;
    got = e;
  };
  port.SetPort("COM231");
  port.Open();
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(got.Kind, TPortFailure::NotFound);
  EXPECT_EQ(got.Where, "COM231");
  EXPECT_FALSE(got.SystemText.empty());

  const std::optional<TPortError> refused = port.Probe("COM231");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Kind, TPortFailure::NotFound);
  EXPECT_EQ(reports, 1);  // a probe reports nothing

  const uint8_t byte = 0x55;
  port.Write(&byte, 1);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(got.Kind, TPortFailure::IoError);
}

}  // namespace
}  // namespace tarn2

#pragma once
// The link's serial port on Windows, over the Win32 calls: "\\.\COMn" opened
// exclusively and overlapped, 115200 8N1 set through the port's DCB. A
// WaitCommEvent(EV_RXCHAR) stays pending while the port is open; its event
// wakes the user-interface thread through a QWinEventNotifier, which then
// reads what ClearCommError says is queued. Writes are synchronous with a
// bounded wait, as with the Qt port elsewhere.
//
// What every port does is shared (PortCore.h); input queued before an open
// is discarded, as with the Qt port.
#include <memory>
#include <optional>
#include <string>

#include "qt/PortCore.h"

class QWinEventNotifier;

namespace tarn2 {

// The kind of port failure a system error code stands for: while opening,
// a missing port, one held by another program, one the user may not open;
// on an open port, a device that went away or a failed transfer.
TPortFailure PortFailureOfSystemError(unsigned long code, bool opening);

// Whether an overlapped wait that reported this code has not ended yet: no
// failure of the port.
bool WaitStillRunning(unsigned long code);

// "\\.\COM5" for "COM5": the device path that reaches any port number.
std::wstring ComDevicePath(const std::string& name);

class TWinComPort final : public TPortCore {
 public:
  static constexpr int kAbortedWaitPauseMs = 2;

  TWinComPort();
  ~TWinComPort() override;

  bool Connected() const override { return handle_ != nullptr; }

 private:
  struct Io;

  std::optional<TPortError> OpenDevice() override;
  void CloseDevice() override;
  std::optional<TPortError> WriteDevice(const uint8_t* data, size_t size) override;
  void ReadInput() override;
  size_t UnreadBytes() override { return 0; }
  size_t DriverBytes() override;
  std::optional<TPortError> ProbeDevice(const std::string& name) override;

  std::optional<TPortError> ArmWait();
  void OnCommEvent();
  TPortError SystemFailure(const std::string& what, unsigned long code, bool opening) const;

  void* handle_ = nullptr;
  std::unique_ptr<Io> io_;
  QWinEventNotifier* notifier_ = nullptr;
};

}  // namespace tarn2

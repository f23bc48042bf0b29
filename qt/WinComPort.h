#pragma once
// The link's serial port on Windows, over the Win32 calls: "\\.\COMn" opened
// exclusively and overlapped, 115200 8N1 set through the port's DCB. A
// WaitCommEvent(EV_RXCHAR) stays pending while the port is open; its event
// wakes the user-interface thread through a QWinEventNotifier, which then
// reads what ClearCommError says is queued. Writes are synchronous with a
// bounded wait, as with the Qt port elsewhere.
//
// As with the Qt port: every failure closes the port and is reported once
// through OnException, input queued before an open is discarded, bytes
// that arrive while a write waits are handed on after it, and the object
// may be destroyed from inside any of its events.
#include <memory>
#include <string>

#include "device/ComPort.h"
#include "qt/QuietTime.h"

class QTimer;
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

class TWinComPort : public TComPort {
 public:
  static constexpr int kRxIdleMs = 100;
  static constexpr int kAbortedWaitPauseMs = 2;

  TWinComPort();
  ~TWinComPort() override;
  TWinComPort(const TWinComPort&) = delete;
  TWinComPort& operator=(const TWinComPort&) = delete;

  void Open() override;
  void Close() override;
  bool Connected() const override { return handle_ != nullptr; }
  void Write(const uint8_t* data, size_t size) override;
  bool Probe(const std::string& name) override;

  static int WriteTimeoutMs(size_t size);

 private:
  struct Life;
  struct Io;

  bool ArmWait();
  void OnCommEvent();
  void ReadQueued();
  void OnIdleTimeout();
  size_t QueuedBytes();
  void Fail(TPortError error);
  void CloseQuietly();
  TPortError SystemFailure(const std::string& what, unsigned long code, bool opening) const;

  void* handle_ = nullptr;
  std::unique_ptr<Io> io_;
  QWinEventNotifier* notifier_ = nullptr;
  QTimer* idle_;
  TActivityTime lastRx_;
  std::shared_ptr<Life> life_;
};

}  // namespace tarn2

#pragma once
// What the link's serial port does the same on every platform, around a
// small platform part that opens, reads, writes and waits:
// - every failure closes the port and is reported once through OnException;
// - bytes that arrive while a write waits are handed on after the write,
//   from the event loop, so the link never receives inside its own request;
// - OnRxIdle comes once the line has been quiet for kRxIdleMs after bytes;
// - a write waits at most WriteTimeoutMs;
// - the object may be destroyed from inside any of its events.
// It lives on the user-interface thread, where its events are delivered.
// The platform parts: TQtComPort (QtComPort.h, over Qt Serial Port) and
// TWinComPort (WinComPort.h, over the Win32 calls); the build lists pick one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/ComPort.h"
#include "qt/QuietTime.h"

class QTimer;

namespace tarn2 {

class TPortCore : public TComPort {
 public:
  // Quiet time after received bytes that makes an OnRxIdle.
  static constexpr int kRxIdleMs = 100;

  ~TPortCore() override;
  TPortCore(const TPortCore&) = delete;
  TPortCore& operator=(const TPortCore&) = delete;

  void Open() final;
  void Close() final;
  void Write(const uint8_t* data, size_t size) final;
  std::optional<TPortError> Probe(const std::string& name) final;

  // Longest wait of one synchronous write: 1000 ms plus 100 ms per byte,
  // capped so that a stuck device cannot freeze the window for long.
  static int WriteTimeoutMs(size_t size);

 protected:
  // The port object's state of the moment. It is shared with queued calls
  // and with the events in progress, which tell by it whether the object
  // still exists after user code has run.
  struct Life {
    bool alive = true;
    int depth = 0;  // events of this port now running user code
    bool writing = false;
    bool rxDeferred = false;  // bytes arrived while a write was waiting
  };

  TPortCore();

  // The platform's part. OpenDevice is called on a closed port with a name
  // and says why it failed (the port is then closed through CloseDevice).
  // CloseDevice closes without a word, whatever the device says meanwhile;
  // it is also called on a port that is not open.
  virtual std::optional<TPortError> OpenDevice() = 0;
  virtual void CloseDevice() = 0;
  // The whole frame, waiting at most WriteTimeoutMs; called on an open port.
  virtual std::optional<TPortError> WriteDevice(const uint8_t* data, size_t size) = 0;
  // Reads what has come and hands it to Deliver, or calls Fail.
  virtual void ReadInput() = 0;
  // Bytes read from the driver but not handed on yet, and bytes the driver
  // still holds.
  virtual size_t UnreadBytes() = 0;
  virtual size_t DriverBytes() = 0;
  // Opens the named port exclusively and closes it again; why not if not.
  virtual std::optional<TPortError> ProbeDevice(const std::string& name) = 0;

  // For the platform's part: input has come (read now, or after the write
  // that waits), received bytes to hand on, a failure to report.
  void InputReady();
  void Deliver(const uint8_t* data, size_t size);
  void Fail(TPortError error);
  // Runs work from the event loop after ms, unless the port is gone.
  void Later(int ms, std::function<void()> work);
  // Inside one of this port's events: Qt objects it owns must go later.
  bool InsideEvent() const { return life_->depth > 0; }

  std::shared_ptr<Life> life_;

 private:
  template <class Callback, class... Args>
  void RunEvent(const Callback& member, Args... args);
  void OnIdleTimeout();
  void CloseQuietly();

  QTimer* idle_;
  TActivityTime lastRx_;  // when bytes last came (see QuietTime.h)
};

}  // namespace tarn2

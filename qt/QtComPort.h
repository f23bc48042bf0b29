#pragma once
// The link's serial port over QSerialPort. It lives on the user-interface
// thread: QSerialPort's notifications already arrive there, so the events
// are handed to the link directly.
//
// What it adds to QSerialPort:
// - every failure closes the port and is reported once through OnException;
//   a port left open after its device has gone would repeat the read error
//   in a busy loop;
// - line-control operations that the device cannot do (pseudo-terminals
//   have no DTR or RTS) are not failures;
// - input queued before an open is discarded;
// - bytes that arrive while a write waits are handed on after the write, so
//   the link never receives inside its own request;
// - the object may be destroyed from inside any of its events.
#include <memory>
#include <string>

#include "device/ComPort.h"
#include "qt/QuietTime.h"

class QSerialPort;
class QTimer;

namespace tarn2 {

class TQtComPort : public TComPort {
 public:
  // Quiet time after received bytes that makes an OnRxIdle.
  static constexpr int kRxIdleMs = 100;

  TQtComPort();
  ~TQtComPort() override;
  TQtComPort(const TQtComPort&) = delete;
  TQtComPort& operator=(const TQtComPort&) = delete;

  void Open() override;
  void Close() override;
  bool Connected() const override;
  void Write(const uint8_t* data, size_t size) override;
  bool Probe(const std::string& name) override;

  // Longest wait of one synchronous write: 1000 ms plus 100 ms per byte,
  // capped so that a stuck device cannot freeze the window for long.
  static int WriteTimeoutMs(size_t size);

 private:
  struct Life;

  void OnSerialError(int error);
  void OnReadyRead();
  void OnIdleTimeout();
  void DeliverReceived();
  void Fail(TPortError error);
  TPortError OpenFailure(int code, std::string text) const;
  static TPortFailure RuntimeFailure(int code);
  template <class Callback, class... Args>
  void RunEvent(const Callback& member, Args... args);
  void CloseQuietly();

  QSerialPort* serial_;
  QTimer* idle_;
  TActivityTime lastRx_;  // when bytes last came (see QuietTime.h)
  std::shared_ptr<Life> life_;
};

}  // namespace tarn2

#pragma once
// The link's serial port over QSerialPort, where Qt Serial Port exists. Its
// notifications arrive on the user-interface thread, so the events are
// handed to the link directly.
//
// What it adds to QSerialPort besides what every port does (PortCore.h):
// - line-control operations that the device cannot do (pseudo-terminals
//   have no DTR or RTS) are not failures;
// - input queued before an open is discarded;
// - a port left open after its device has gone would repeat the read error
//   in a busy loop: the first one closes it.
#include <optional>
#include <string>

#include "qt/PortCore.h"

class QSerialPort;

namespace tarn2 {

class TQtComPort final : public TPortCore {
 public:
  TQtComPort();
  ~TQtComPort() override;

  bool Connected() const override;

 private:
  std::optional<TPortError> OpenDevice() override;
  void CloseDevice() override;
  std::optional<TPortError> WriteDevice(const uint8_t* data, size_t size) override;
  void ReadInput() override;
  size_t UnreadBytes() override;
  size_t DriverBytes() override;
  std::optional<TPortError> ProbeDevice(const std::string& name) override;

  void OnSerialError(int error);
  TPortError OpenFailure(int code, std::string text) const;
  static TPortFailure RuntimeFailure(int code);

  QSerialPort* serial_;
  bool inOperation_ = false;  // inside Open or Write: errors are collected
  bool closing_ = false;      // inside close: its complaints are not failures
  std::string opError_;       // first error collected during an operation
  TPortFailure opErrorKind_ = TPortFailure::IoError;
};

}  // namespace tarn2

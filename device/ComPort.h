#pragma once
// The serial port as the link sees it: settings, open and close, one
// synchronous write, and events delivered on the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Errors.h"

namespace tarn2 {

class TComPort {
 public:
  virtual ~TComPort() = default;

  // Settings the link makes; the rest (8N1, no flow control) are defaults.
  int BaudRate = 9600;
  int DataBits = 8;
  bool TriggersOnRxChar = true;

  const std::string& Port() const { return port_; }
  // Renaming an open port closes it and opens it again on the new name.
  void SetPort(const std::string& name) {
    if (Connected() && name != port_) {
      Close();
      port_ = name;
      Open();
    } else {
      port_ = name;
    }
  }

  // Open and Close do nothing when the port is already in that state.
  // Failures are reported through OnException, never thrown.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  virtual void Write(const uint8_t* data, size_t size) = 0;
  // Opens the named port exclusively and closes it again: why not while it
  // is absent or another program holds it, nothing when it can be taken.
  // A probe raises no event.
  virtual std::optional<TPortError> Probe(const std::string& name) = 0;

  // Bytes received: everything queued when the event fired.
  std::function<void(const uint8_t* data, size_t size)> OnRxBuf;
  // Any failure of the port: its kind and the platform's text. The port is
  // closed when this comes.
  std::function<void(const TPortError& error)> OnException;
  // The line has been quiet for a while after bytes arrived.
  std::function<void()> OnRxIdle;

 protected:
  // Reports the failure, naming the port; implementations close first.
  void Report(TPortError error) {
    if (error.Where.empty()) error.Where = port_;
    if (OnException) {
      const auto handler = OnException;  // the handler may destroy this port
      handler(error);
    }
  }

  std::string port_;
};

}  // namespace tarn2

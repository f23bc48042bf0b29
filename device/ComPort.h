#pragma once
// The serial port as the link sees it: settings, open and close, one
// synchronous write, and events delivered on the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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
  // Opens the named port exclusively and closes it again: false while it is
  // absent or another program holds it.
  virtual bool Probe(const std::string& name) = 0;

  // Bytes received: everything queued when the event fired.
  std::function<void(const uint8_t* data, size_t size)> OnRxBuf;
  // Any failure of the port, with the platform's text.
  std::function<void(const std::string& message)> OnException;
  // The line has been quiet for a while after bytes arrived.
  std::function<void()> OnRxIdle;

 protected:
  std::string port_;
};

}  // namespace tarn2

#pragma once
// A serial port for tests: records what the link writes and lets the test
// push received bytes, idle gaps and errors.
#include <set>
#include <string>
#include <vector>

#include "device/ComPort.h"

namespace tarn2::test {

class FakeComPort : public TComPort {
 public:
  struct State {
    std::vector<std::vector<uint8_t>> writes;
    std::vector<std::string> log;  // "open NAME", "close NAME", "probe NAME"
    std::set<std::string> busy;    // ports whose probe fails
    bool open = false;
  };

  explicit FakeComPort(State& s) : s_(s) {}

  void Open() override {
    if (s_.open) return;
    s_.open = true;
    s_.log.push_back("open " + port_);
  }
  void Close() override {
    if (!s_.open) return;
    s_.open = false;
    s_.log.push_back("close " + port_);
  }
  bool Connected() const override { return s_.open; }
  void Write(const uint8_t* data, size_t size) override { s_.writes.emplace_back(data, data + size); }
  std::optional<TPortError> Probe(const std::string& name) override {
    s_.log.push_back("probe " + name);
    if (!s_.busy.count(name)) return std::nullopt;
    return TPortError(TPortFailure::Busy, name, "in use");
  }

  void Receive(const std::vector<uint8_t>& bytes) {
    if (OnRxBuf) OnRxBuf(bytes.data(), bytes.size());
  }
  void Idle() {
    if (OnRxIdle) OnRxIdle();
  }
  void Fail(const std::string& message, TPortFailure kind = TPortFailure::IoError) { Report({kind, port_, message}); }

 private:
  State& s_;
};

}  // namespace tarn2::test

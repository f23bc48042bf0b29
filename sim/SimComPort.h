#pragma once
// A serial port wired to a simulated meter inside the process. Written
// requests go to the meter at once; its replies are queued and handed to
// OnRxBuf only by Pump, never from inside Write, so a link that sends its
// next request from a reply handler does not recurse.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device/ComPort.h"
#include "sim/LineFaults.h"
#include "sim/MeterSim.h"

namespace tarn2 {

class TSimComPort : public TComPort {
 public:
  struct TFaults {
    bool Cut = false;    // each reply in one to four pieces
    bool Noise = false;  // line noise before replies
    uint64_t Seed = 1;
    TLineFaultSet Harsh;  // false starts, lost and doubled replies, garbage
  };

  // The port answers to the given name (more with AddName).
  TSimComPort(std::shared_ptr<TMeterSim> meter, std::string name, TFaults faults);
  explicit TSimComPort(std::shared_ptr<TMeterSim> meter, std::string name = "sim0")
      : TSimComPort(std::move(meter), std::move(name), TFaults{}) {}

  TMeterSim& Meter() { return *meter_; }
  const std::shared_ptr<TMeterSim>& MeterPtr() const { return meter_; }
  void AddName(const std::string& name) { names_.insert(name); }

  void Open() override;
  void Close() override;
  bool Connected() const override { return open_; }
  void Write(const uint8_t* data, size_t size) override;
  std::optional<TPortError> Probe(const std::string& name) override;

  // Hands queued replies and errors to the events, in order, including
  // those caused by requests written meanwhile, until none are left or
  // maxEvents have been handed on. After each reply the line goes quiet
  // (OnRxIdle). Returns the number handed on; 0 when called from inside
  // an event. The port's owner must outlive the call.
  size_t Pump(size_t maxEvents = SIZE_MAX);
  bool Pending() const { return !queue_.empty(); }

  // The meter reads requests but never answers.
  bool Silent = false;
  // The device vanishes: the port closes, an error is queued, and Probe
  // and Open fail until Plug.
  void Unplug();
  void Plug() { present_ = true; }

  // Every block written, as written.
  std::vector<std::vector<uint8_t>> Written;

 private:
  struct TEvent {
    std::vector<uint8_t> bytes;
    std::optional<TPortError> error;
  };
  void Deliver(const std::vector<uint8_t>& bytes);

  std::shared_ptr<TMeterSim> meter_;
  std::set<std::string> names_;
  TFaults faults_;
  TLineFaults line_;
  std::deque<TEvent> queue_;
  bool open_ = false;
  bool present_ = true;
  bool pumping_ = false;
};

}  // namespace tarn2

/*
 * Connects a TComPort to an in-process TMeterSim. Write passes each block to the meter and queues
 * the meter's replies as the line faults carry them, and Pump later hands the queue on to the
 * handlers. A failed open, a write to a closed port and an unplug are queued as error events
 * rather than reported at once.
 */
#include "sim/SimComPort.h"

namespace tarn2 {

TSimComPort::TSimComPort(std::shared_ptr<TMeterSim> meter, std::string name, TFaults faults)
    : meter_(std::move(meter)), names_{std::move(name)}, faults_(faults), line_(faults.Seed) {}

std::optional<TPortError> TSimComPort::Probe(const std::string& name) {
  if (present_ && names_.count(name) != 0) return std::nullopt;
  return TPortError(TPortFailure::NotFound, name, "no such port");
}

void TSimComPort::Open() {
  if (open_) return;
  if (!present_ || names_.count(port_) == 0) {
    queue_.push_back({{}, TPortError{TPortFailure::NotFound, port_, "cannot open port \"" + port_ + "\""}});
    return;
  }
  open_ = true;
  // Drops any request left half-read from before the port was last closed.
  meter_->ResetStream();
}

void TSimComPort::Close() {
  if (!open_) return;
  open_ = false;
  // Bytes still on the way are lost with the port.
  std::erase_if(queue_, [](const TEvent& e) { return !e.error; });
}

void TSimComPort::Unplug() {
  const bool wasOpen = open_;
  Close();
  present_ = false;
  // Queued after Close, so Close's erase does not reach it, and only when the port was open.
  if (wasOpen) queue_.push_back({{}, TPortError{TPortFailure::ClosedByDevice, port_, "the device has been removed"}});
}

void TSimComPort::Write(const uint8_t* data, size_t size) {
  if (!open_) {
    queue_.push_back({{}, TPortError{TPortFailure::IoError, port_, "write to a closed port \"" + port_ + "\""}});
    return;
  }
  Written.emplace_back(data, data + size);
  std::vector<TFrame> replies = meter_->Feed(data, size);
  if (Silent) return;
  // The Noise option joins the harsh set. Each block Carry returns becomes one queued event.
  TLineFaultSet set = faults_.Harsh;
  set.Noise = set.Noise || faults_.Noise;
  for (TFrame& reply : replies) {
    for (auto& bytes : line_.Carry(reply, set)) queue_.push_back({std::move(bytes), {}});
  }
}

void TSimComPort::Deliver(const std::vector<uint8_t>& bytes) {
  if (!faults_.Cut) {
    if (OnRxBuf) OnRxBuf(bytes.data(), bytes.size());
  } else {
    size_t at = 0;
    for (size_t n : line_.Pieces(bytes.size())) {
      // A handler may close the port halfway through a reply.
      if (!open_) return;
      if (OnRxBuf) OnRxBuf(bytes.data() + at, n);
      at += n;
    }
  }
  // The line goes idle only once the whole reply has been handed on and the port is still open.
  if (open_ && OnRxIdle) OnRxIdle();
}

size_t TSimComPort::Pump(size_t maxEvents) {
  if (pumping_) return 0;
  pumping_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{pumping_};
  size_t handed = 0;
  while (!queue_.empty() && handed < maxEvents) {
    TEvent e = std::move(queue_.front());
    queue_.pop_front();
    ++handed;
    if (e.error) {
      Report(*e.error);
    } else if (open_) {
      // Bytes that reach a closed port are taken from the queue and counted, but not delivered.
      Deliver(e.bytes);
    }
  }
  return handed;
}

}  // namespace tarn2

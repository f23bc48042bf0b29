#pragma once
// Cuts the received byte stream into frames. A reply may arrive in any
// number of pieces and several replies may arrive together; noise between
// frames is skipped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarn2 {

class TFrameAssembler {
 public:
  using Sink = std::function<void(const uint8_t* frame, size_t size)>;

  // Appends bytes and hands on every complete frame, in order.
  void Feed(const uint8_t* data, size_t size, const Sink& sink);
  // The line has been idle: gives up the partial frame in progress by
  // dropping its start byte, then searches the bytes after it again.
  void Expire(const Sink& sink);
  void Clear();
  bool HasPartial() const { return head_ < buf_.size(); }

 private:
  void Scan(const Sink& sink);
  void Compact();

  std::vector<uint8_t> buf_;
  size_t head_ = 0;  // first byte not yet consumed
};

}  // namespace tarn2

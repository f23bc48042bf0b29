#include "device/FrameAssembler.h"

#include <algorithm>

#include "base/ByteIO.h"
#include "device/Frames.h"

namespace tarn2 {

void TFrameAssembler::Feed(const uint8_t* data, size_t size, const Sink& sink) {
  ++feeds_;
  if (size > 0) marks_.push_back({buf_.size(), feeds_});
  buf_.insert(buf_.end(), data, data + size);
  Scan(sink);
}

void TFrameAssembler::Expire(const Sink& sink) {
  if (head_ >= buf_.size()) return;
  ++head_;  // buf_[head_] is the start byte of the frame in progress
  ++stats_.AbandonedFrames;
  Scan(sink);
}

void TFrameAssembler::Clear() {
  buf_.clear();
  marks_.clear();
  head_ = 0;
}

uint64_t TFrameAssembler::FeedAt(size_t pos) const {
  const auto it =
      std::upper_bound(marks_.begin(), marks_.end(), pos, [](size_t p, const TMark& m) { return p < m.at; });
  return it == marks_.begin() ? feeds_ : std::prev(it)->feed;
}

void TFrameAssembler::Scan(const Sink& sink) {
  while (true) {
    const auto start = std::find(buf_.begin() + std::ptrdiff_t(head_), buf_.end(), kFrameStart);
    stats_.SkippedBytes += size_t(start - buf_.begin()) - head_;
    head_ = size_t(start - buf_.begin());
    const size_t avail = buf_.size() - head_;
    if (avail < 3) break;
    const size_t size = size_t(GetU16(&buf_[head_ + 1])) + 2;
    if (size < kMinFrame || size % 4 != 0 || size > kMaxFrame) {
      ++head_;  // not a frame start after all
      ++stats_.SkippedBytes;
      continue;
    }
    if (avail < size) break;
    // The sink may feed or clear this assembler again (a reply handler that
    // reopens the port), so it gets its own copy of the frame.
    const std::vector<uint8_t> frame(buf_.begin() + std::ptrdiff_t(head_), buf_.begin() + std::ptrdiff_t(head_ + size));
    frameFeed_ = FeedAt(head_);
    head_ += size;
    sink(frame.data(), frame.size());
  }
  Compact();
}

void TFrameAssembler::Compact() {
  if (head_ == buf_.size()) {
    Clear();
  } else if (head_ > 4096 && head_ * 2 > buf_.size()) {
    // The feed that holds the new first byte keeps its number from there.
    const uint64_t first = FeedAt(head_);
    std::erase_if(marks_, [&](const TMark& m) { return m.at <= head_; });
    for (TMark& m : marks_) m.at -= head_;
    marks_.insert(marks_.begin(), TMark{0, first});
    buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(head_));
    head_ = 0;
  }
}

}  // namespace tarn2

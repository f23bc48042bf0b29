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
  inner_.clear();
  innerFrom_ = 0;
  head_ = 0;
  ++epoch_;
}

uint64_t TFrameAssembler::FeedAt(size_t pos) const {
  const auto it =
      std::upper_bound(marks_.begin(), marks_.end(), pos, [](size_t p, const TMark& m) { return p < m.at; });
  return it == marks_.begin() ? feeds_ : std::prev(it)->feed;
}

namespace {
constexpr size_t kNoFrame = size_t(-1);

// The size a frame start at p announces; 0 when the bytes there cannot begin
// a frame, or when its length bytes have not come yet (then more is needed).
size_t AnnouncedSize(const std::vector<uint8_t>& buf, size_t p, bool& more) {
  more = buf.size() - p < 3;
  if (more) return 0;
  const size_t size = size_t(GetU16(&buf[p + 1])) + 2;
  return size < kMinFrame || size % 4 != 0 || size > kMaxFrame ? 0 : size;
}
}  // namespace

void TFrameAssembler::Scan(const Sink& sink) {
  const uint64_t epoch = ++epoch_;
  while (true) {
    const auto start = std::find(buf_.begin() + std::ptrdiff_t(head_), buf_.end(), kFrameStart);
    stats_.SkippedBytes += size_t(start - buf_.begin()) - head_;
    head_ = size_t(start - buf_.begin());
    bool more = false;
    const size_t size = AnnouncedSize(buf_, head_, more);
    if (more) break;
    if (size == 0) {
      ++head_;  // not a frame start after all
      ++stats_.SkippedBytes;
      continue;
    }
    if (buf_.size() - head_ < size) {
      // A reply that is whole and checked does not wait behind a start byte
      // of the noise whose length runs past what the line has brought.
      const size_t inner = CheckedFrameInside();
      if (inner == kNoFrame) break;
      ++stats_.AbandonedFrames;
      stats_.SkippedBytes += inner - head_ - 1;
      head_ = inner;
      continue;
    }
    // The sink may feed or clear this assembler again (a reply handler that
    // reopens the port), so it gets its own copy of the frame.
    const size_t at = head_;
    const std::vector<uint8_t> frame(buf_.begin() + std::ptrdiff_t(at), buf_.begin() + std::ptrdiff_t(at + size));
    frameFeed_ = FeedAt(at);
    head_ += size;
    refused_ = false;
    sink(frame.data(), frame.size());
    if (epoch_ != epoch) return;  // the sink fed or cleared: that scan went on from here
    // A refused frame without its check was a start byte in the noise: the
    // reply it swallowed may begin anywhere after it.
    if (refused_ && !HasRightCheck(frame.data(), frame.size())) {
      head_ = at + 1;
      inner_.clear();
      innerFrom_ = head_;
    }
    refused_ = false;
  }
  Compact();
}

size_t TFrameAssembler::CheckedFrameInside() {
  std::erase_if(inner_, [&](size_t p) { return p <= head_; });
  for (size_t p = std::max(innerFrom_, head_ + 1); p < buf_.size(); ++p) {
    if (buf_[p] != kFrameStart) continue;
    bool more = false;
    const size_t size = AnnouncedSize(buf_, p, more);
    if (more) {
      innerFrom_ = p;  // its length comes with the next bytes
      break;
    }
    innerFrom_ = p + 1;
    if (size != 0) inner_.push_back(p);
  }
  for (auto it = inner_.begin(); it != inner_.end();) {
    bool more = false;
    const size_t size = AnnouncedSize(buf_, *it, more);
    if (buf_.size() - *it < size) {
      ++it;
    } else if (HasRightCheck(&buf_[*it], size)) {
      return *it;
    } else {
      it = inner_.erase(it);  // whole and unchecked: never a frame to take here
    }
  }
  return kNoFrame;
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
    std::erase_if(inner_, [&](size_t p) { return p <= head_; });
    for (size_t& p : inner_) p -= head_;
    innerFrom_ = innerFrom_ > head_ ? innerFrom_ - head_ : 0;
    buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(head_));
    head_ = 0;
  }
}

}  // namespace tarn2

#pragma once
// Cuts the received byte stream into frames. A reply may arrive in any
// number of pieces and several replies may arrive together; noise between
// frames is skipped. A start byte in the noise claims the bytes after it by
// its length; the reply among them is found again when that false frame is
// refused, or as soon as it is whole and carries its check.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarn2 {

// What was dropped from a line, counted since the link was made.
struct TLineStats {
  uint64_t SkippedBytes = 0;     // bytes skipped while searching a frame start
  uint64_t AbandonedFrames = 0;  // frames in progress given up: the line went idle, or a
                                 // whole checked frame stood inside one
  uint64_t RefusedReplies = 0;   // frames refused as malformed (counted by the link)
  bool operator==(const TLineStats&) const = default;
};

class TFrameAssembler {
 public:
  using Sink = std::function<void(const uint8_t* frame, size_t size)>;

  // Appends bytes and hands on every complete frame, in order.
  void Feed(const uint8_t* data, size_t size, const Sink& sink);
  // The line has been idle: gives up the partial frame in progress by
  // dropping its start byte, then searches the bytes after it again.
  void Expire(const Sink& sink);
  void Clear();
  // Inside the sink: the frame just handed on was refused. Unless it carries
  // its check (a real frame, only repeated or not asked for), its start byte
  // was noise, and the bytes after that byte are searched again.
  void Refused() { refused_ = true; }
  bool HasPartial() const { return head_ < buf_.size(); }
  // Skipped bytes and abandoned frames; Clear does not reset them.
  const TLineStats& Stats() const { return stats_; }
  // Feed calls so far; a frame's bytes came in by feed number 1, 2, ...
  uint64_t Feeds() const { return feeds_; }
  // Inside the sink: the number of the feed that brought the frame's first
  // byte. Whatever was sent after that feed cannot be answered by it.
  uint64_t FrameFeed() const { return frameFeed_; }

 private:
  void Scan(const Sink& sink);
  void Compact();
  // Where a whole frame that carries its check begins after the frame start
  // at head_; size_t(-1) when there is none yet.
  size_t CheckedFrameInside();

  std::vector<uint8_t> buf_;
  size_t head_ = 0;  // first byte not yet consumed
  TLineStats stats_;
  uint64_t feeds_ = 0;
  uint64_t frameFeed_ = 0;
  bool refused_ = false;
  // Counts scans and clears, so that a scan knows whether the sink fed or
  // cleared the assembler while it held a frame.
  uint64_t epoch_ = 0;
  // Frame starts after head_ whose frames are not whole yet, ascending, and
  // where the search for more of them goes on.
  std::vector<size_t> inner_;
  size_t innerFrom_ = 0;
  // Where each feed's bytes begin in buf_, oldest first.
  struct TMark {
    size_t at;
    uint64_t feed;
  };
  std::vector<TMark> marks_;
  uint64_t FeedAt(size_t pos) const;
};

}  // namespace tarn2

#include "device/FrameAssembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "device/Frames.h"
#include "support/Replies.h"

namespace tarn2 {
namespace {

using test::AckReply;
using test::ChunkReply;
using test::Rec;

using Bytes = std::vector<uint8_t>;

struct Collector {
  std::vector<Bytes> frames;
  TFrameAssembler::Sink sink() {
    return [this](const uint8_t* f, size_t n) { frames.emplace_back(f, f + n); };
  }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(FrameAssembler, FramesSurviveAnySplitOfTheStream) {
  const Bytes a = ChunkReply({Rec(1), Rec(2)});
  const Bytes b = AckReply(cmdClockWrite);
  const Bytes stream = Cat({a, b});
  // Every cut position, and every piece size, gives the same two frames.
  for (size_t piece = 1; piece <= stream.size(); ++piece) {
    TFrameAssembler asmb;
    Collector c;
    for (size_t at = 0; at < stream.size(); at += piece)
      asmb.Feed(stream.data() + at, std::min(piece, stream.size() - at), c.sink());
    ASSERT_EQ(c.frames.size(), 2u) << piece;
    EXPECT_EQ(c.frames[0], a);
    EXPECT_EQ(c.frames[1], b);
    EXPECT_FALSE(asmb.HasPartial());
  }
}

TEST(FrameAssembler, SkipsNoiseAndImpossibleSizes) {
  const Bytes frame = AckReply(cmdNamesWrite);
  struct Case {
    const char* name;
    Bytes noise;
    uint64_t skipped;  // what the line statistics count
  } cases[] = {
      {"plain bytes", {0x01, 0x02, 0xFF}, 3},
      {"start with size below 8", {0x80, 0x04, 0x00}, 3},
      {"start with size not a multiple of 4", {0x80, 0x0B, 0x00}, 3},
      {"start with size above 65536", {0x80, 0xFF, 0xFF}, 3},
      {"lone start bytes", {0x80, 0x80}, 2},
  };
  for (const auto& c : cases) {
    TFrameAssembler asmb;
    Collector col;
    const Bytes stream = Cat({c.noise, frame});
    asmb.Feed(stream.data(), stream.size(), col.sink());
    ASSERT_EQ(col.frames.size(), 1u) << c.name;
    EXPECT_EQ(col.frames[0], frame) << c.name;
    EXPECT_EQ(asmb.Stats().SkippedBytes, c.skipped) << c.name;
    EXPECT_EQ(asmb.Stats().AbandonedFrames, 0u) << c.name;
  }
}

TEST(FrameAssembler, IdleGapGivesUpFalseStartAndFindsTheFrameBehindIt) {
  // Noise that looks like the start of a 64-byte frame hides a reply whose
  // check is wrong (a clean line's replies are taken without it): only the
  // quiet line tells that the false frame will not be completed.
  Bytes frame = AckReply(cmdClockWrite);
  frame.back() ^= 0x01;
  const Bytes stream = Cat({{0x80, 0x3E, 0x00, 0x01}, frame});
  TFrameAssembler asmb;
  Collector c;
  asmb.Feed(stream.data(), stream.size(), c.sink());
  EXPECT_TRUE(c.frames.empty());
  EXPECT_TRUE(asmb.HasPartial());
  asmb.Expire(c.sink());
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0], frame);
  EXPECT_FALSE(asmb.HasPartial());
  // The false start is one abandoned frame; the three bytes after it were
  // skipped on the way to the real start.
  EXPECT_EQ(asmb.Stats(), (TLineStats{3, 1, 0}));
}

// A receiver like the link among noise: it refuses frames without their
// check, and a frame it has taken once.
struct Refuser {
  TFrameAssembler asmb;
  std::vector<Bytes> taken;
  int refused = 0;
  void Feed(const Bytes& b, size_t piece) {
    const TFrameAssembler::Sink sink = [this](const uint8_t* f, size_t n) {
      const Bytes frame(f, f + n);
      if (!HasRightCheck(f, n) || std::find(taken.begin(), taken.end(), frame) != taken.end()) {
        ++refused;
        asmb.Refused();
        return;
      }
      taken.push_back(frame);
    };
    for (size_t at = 0; at < b.size(); at += piece) asmb.Feed(b.data() + at, std::min(piece, b.size() - at), sink);
  }
};

TEST(FrameAssembler, FalseStartNeverSwallowsTheReplyBehindIt) {
  const Bytes reply = ChunkReply({Rec(1), Rec(2)});  // 92 bytes
  const Bytes next = ChunkReply({Rec(3)});
  // A checked frame that holds another checked frame in its payload: a
  // repeat of it is refused whole, and its inside is not searched again. (In
  // pieces the inner frame would be taken first, as a reply behind a false
  // start: real payloads do not hold checked frames.)
  Bytes outer = MakeFrame(cmdArchNext, 12 + next.size());
  std::copy(next.begin(), next.end(), outer.begin() + 8);
  SealFrame(outer);
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<Bytes> taken;
    bool pieces = true;
  } cases[] = {
      // The false frame is whole inside the reply and is refused: the search
      // goes on from the byte after its start.
      {"false frame ends inside the reply", Cat({{0x80, 0x1E, 0x00, 0x55}, reply}), {reply}},
      {"two false frames in a row", Cat({{0x80, 0x0A, 0x00, 0x80, 0x1E, 0x00, 0x55}, reply, next}), {reply, next}},
      // The false frame runs past everything that came: the whole, checked
      // reply inside it is taken without waiting for the line to go quiet.
      {"false frame runs past the reply", Cat({{0x80, 0xFE, 0x00, 0x07}, reply}), {reply}},
      // A reply sent twice with noise before each copy: the first copy's
      // false frame ends inside the second copy.
      {"false frame ends inside a repeat",
       Cat({{0x80, 0x72, 0x00, 0x01}, reply, {0x11, 0x80, 0x0E, 0x00}, reply, next}),
       {reply, next}},
      {"repeat of a frame with a frame inside", Cat({outer, outer, reply}), {outer, reply}, false},
  };
  for (const auto& c : cases) {
    for (size_t piece : {c.stream.size(), size_t(1), size_t(7)}) {
      if (!c.pieces && piece != c.stream.size()) continue;
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      Refuser r;
      r.Feed(c.stream, piece);
      EXPECT_EQ(r.taken, c.taken);
      EXPECT_FALSE(r.asmb.HasPartial());
    }
  }
}

TEST(FrameAssembler, StatisticsSurviveClearAndAnIdleLineWithoutPartial) {
  TFrameAssembler asmb;
  Collector c;
  const Bytes noise{0x01, 0x80, 0x3E, 0x00};
  asmb.Feed(noise.data(), noise.size(), c.sink());
  asmb.Clear();
  asmb.Expire(c.sink());  // nothing in progress: nothing abandoned
  EXPECT_EQ(asmb.Stats(), (TLineStats{1, 0, 0}));
}

TEST(FrameAssembler, IdleGapDropsALostByteFrameSoTheNextReplyIsFound) {
  Bytes cut = AckReply(cmdNamesWrite);
  cut.pop_back();  // one byte lost on the line
  const Bytes next = AckReply(cmdClockWrite);
  TFrameAssembler asmb;
  Collector c;
  asmb.Feed(cut.data(), cut.size(), c.sink());
  asmb.Expire(c.sink());
  asmb.Feed(next.data(), next.size(), c.sink());
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0], next);
}

TEST(FrameAssembler, ClearForgetsPartialInput) {
  const Bytes frame = AckReply(cmdClockWrite);
  TFrameAssembler asmb;
  Collector c;
  asmb.Feed(frame.data(), 5, c.sink());
  asmb.Clear();
  asmb.Feed(frame.data(), frame.size(), c.sink());
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0], frame);
}

TEST(FrameAssembler, SinkMayClearTheAssemblerWhileFramesArePending) {
  const Bytes a = AckReply(cmdNamesWrite);
  const Bytes stream = Cat({a, a, a});
  TFrameAssembler asmb;
  int seen = 0;
  const TFrameAssembler::Sink sink = [&](const uint8_t*, size_t) {
    ++seen;
    asmb.Clear();
  };
  asmb.Feed(stream.data(), stream.size(), sink);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace tarn2

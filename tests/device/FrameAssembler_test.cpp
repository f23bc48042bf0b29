#include "device/FrameAssembler.h"

#include <gtest/gtest.h>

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
  // Noise that looks like the start of a 64-byte frame hides a real reply.
  const Bytes frame = AckReply(cmdClockWrite);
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

#include "device/SilenceWatch.h"

#include <gtest/gtest.h>

#include "support/FakeComPort.h"
#include "support/Replies.h"

namespace tarn2 {
namespace {

using namespace test;

struct WatchFixture : ::testing::Test {
  FakeComPort::State port;
  FakeComPort* fake = nullptr;
  std::shared_ptr<TTarn2Base> link;
  TSilenceWatch watch;

  void SetUp() override {
    auto p = std::make_unique<FakeComPort>(port);
    fake = p.get();
    link = TTarn2Base::Create(std::move(p));
    link->Connect("ttyACM0");
    fake->Receive(DevInfoReply(0x0805));
    Begin();
  }
  // An exchange begins: what the link took before is not progress of it.
  void Begin() {
    (void)watch.Tick(*link);
    watch.Activity();
  }
  std::vector<TSilenceWatch::TVerdict> Ticks(int n) {
    std::vector<TSilenceWatch::TVerdict> v;
    for (int i = 0; i < n; ++i) v.push_back(watch.Tick(*link));
    return v;
  }
};

using V = std::vector<TSilenceWatch::TVerdict>;
constexpr auto W = TSilenceWatch::Waiting, R = TSilenceWatch::Repeated, F = TSilenceWatch::Failed;

// A silent read is asked three times more, each after one tick, then fails:
// the same request each time.
TEST_F(WatchFixture, ReadsAreRepeatedThreeTimesThenFail) {
  struct Case {
    const char* name;
    void (ITarn2::*start)();
    TFrame request;
  } cases[] = {
      {"archive start", &ITarn2::ReadData, BuildArchStart()},
      {"names", &ITarn2::ReadMatNames, BuildNamesRead()},
      {"coefficients", &ITarn2::ReadMatCoeffs, BuildNamesRead()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link->Connect("ttyACM0");  // forgets what an earlier case left waiting
    Begin();
    (static_cast<ITarn2&>(*link).*c.start)();
    const size_t writes = port.writes.size();
    EXPECT_EQ(Ticks(4), (V{R, R, R, F}));
    ASSERT_EQ(port.writes.size(), writes + 3);
    for (size_t i = writes; i < port.writes.size(); ++i) EXPECT_EQ(port.writes[i], c.request);
  }
}

// A write is never repeated: it fails after three seconds of silence.
TEST_F(WatchFixture, WritesWaitThreeSecondsAndAreNeverRepeated) {
  link->SynchronyzeClock();
  const size_t writes = port.writes.size();
  EXPECT_EQ(Ticks(6), (V{W, W, W, W, W, F}));
  EXPECT_EQ(port.writes.size(), writes);
}

// A reply taken starts the count again, event or not: a slow meter that
// answers the repeats keeps its download going, and each of the six replies
// of a coefficient read has its own three repeats.
TEST_F(WatchFixture, AReplyTakenStartsTheCountAgain) {
  link->ReadData();
  EXPECT_EQ(Ticks(3), (V{R, R, R}));
  fake->Receive(ArchStartReply(7, 3, Rec(7)));
  EXPECT_EQ(Ticks(5), (V{W, R, R, R, F}));
  EXPECT_EQ(port.writes.back(), BuildArchNext(7));
}

TEST_F(WatchFixture, EveryReplyOfACoefficientReadIsProgress) {
  link->ReadMatCoeffs();
  EXPECT_EQ(Ticks(2), (V{R, R}));
  fake->Receive(NamesReply({}));
  EXPECT_EQ(Ticks(4), (V{W, R, R, R}));
  EXPECT_EQ(port.writes.back(), BuildCoeffsGroupRead(0));
}

// Bytes put a repeat off while a reply may still be arriving, but a line of
// nothing but noise or half replies is given up within bounded time.
TEST_F(WatchFixture, BytesWithoutProgressPutRepeatsOffOnlyForAWhile) {
  link->ReadData();
  V verdicts;
  for (int i = 0; i < 20; ++i) {
    verdicts.push_back(watch.Tick(*link, true));
    if (verdicts.back() == F) break;
  }
  EXPECT_EQ(verdicts, (V{W, W, W, W, W, R, R, R, F}));
}

}  // namespace
}  // namespace tarn2

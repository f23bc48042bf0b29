// The wait for a link's completion event: what ends it, what it leaves
// behind, and a link that goes away while it waits.
#include "qt/LinkWait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "support/FakeComPort.h"
#include "support/Replies.h"

namespace tarn2::test {
namespace {

class LinkWait : public ::testing::Test {
 protected:
  FakeComPort::State state;
  std::shared_ptr<TTarn2Base> link = TTarn2Base::Create(std::make_unique<FakeComPort>(state));
  FakeComPort* port = &static_cast<FakeComPort&>(link->ComPort());
  QObject context;  // pending line events die with it

  void Later(int ms, std::function<void()> f, QObject* scope = nullptr) {
    QTimer::singleShot(ms, scope ? scope : &context, std::move(f));
  }
  // The meter's identity, or an acknowledgement no wait here asks for.
  static void Identity(ITarn2&, FakeComPort& p) { p.Receive(DevInfoReply(0x0805)); }
  // A clock setting and its acknowledgement: a link takes only replies it asked for.
  static void ClockAck(ITarn2& l, FakeComPort& p) {
    l.SynchronyzeClock();
    p.Receive(AckReply(cmdClockWrite));
  }
};

TEST_F(LinkWait, EndsOnTheAwaitedEventThePortsFailureOrTheBound) {
  struct TCase {
    const char* what;
    std::function<void(ITarn2&, FakeComPort&)> line;  // at 50 ms into the wait
    TLinkWait::TEnd end;
    bool waitsTheBound;
  };
  const TCase cases[] = {
      {"identity", Identity, TLinkWait::Completed, false},
      {"port fails", [](ITarn2&, FakeComPort& p) { p.Fail("gone"); }, TLinkWait::Disconnected, false},
      {"silence", [](ITarn2&, FakeComPort&) {}, TLinkWait::TimedOut, true},
      {"another event only", ClockAck, TLinkWait::TimedOut, true},
  };
  constexpr int kBoundMs = 400;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeComPort::State s;
    const std::shared_ptr<TTarn2Base> l = TTarn2Base::Create(std::make_unique<FakeComPort>(s));
    auto* p = &static_cast<FakeComPort&>(l->ComPort());
    QObject scope;
    TLinkWait wait(l, otDevConnect);
    ASSERT_TRUE(l->Connect("ttyACM0"));
    Later(
        50, [&] { c.line(*l, *p); }, &scope);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(wait.Wait(kBoundMs), c.end);
    if (c.waitsTheBound)
      EXPECT_GE(clock.elapsed(), kBoundMs * 9 / 10);  // coarse timers may fire a little early
    else
      EXPECT_LT(clock.elapsed(), kBoundMs);
  }
}

// A port may answer or fail inside the call that starts the exchange.
TEST_F(LinkWait, EventBeforeTheWaitIsNotLost) {
  TLinkWait wait(link, otDevConnect);
  ASSERT_TRUE(link->Connect("ttyACM0"));
  Identity(*link, *port);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(wait.Wait(5000), TLinkWait::Completed);
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(LinkWait, SilenceBoundStartsAgainOnActivityTotalDoesNot) {
  struct TCase {
    const char* what;
    TLinkWait::TBound bound;
    bool keepAliveCalls;  // activity by KeepAlive rather than by events
    TLinkWait::TEnd end;
  };
  const TCase cases[] = {
      {"silence, events", TLinkWait::Silence, false, TLinkWait::Completed},
      {"silence, keep-alive", TLinkWait::Silence, true, TLinkWait::Completed},
      {"total, events", TLinkWait::Total, false, TLinkWait::TimedOut},
      {"total, keep-alive", TLinkWait::Total, true, TLinkWait::TimedOut},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QObject scope;  // what is still due when the wait ends goes with it
    TLinkWait wait(link, otDevConnect, c.bound);
    ASSERT_TRUE(link->Connect("ttyACM0"));
    // Activity every 250 ms of a 400 ms bound; the identity after 1 s.
    for (int at : {250, 500, 750})
      Later(
          at, [&] { c.keepAliveCalls ? wait.KeepAlive() : ClockAck(*link, *port); }, &scope);
    Later(
        1000, [&] { Identity(*link, *port); }, &scope);
    EXPECT_EQ(wait.Wait(400), c.end);
  }
}

TEST_F(LinkWait, HandlerSetBeforeGetsEveryEventAndIsGivenBack) {
  std::vector<TOperationType> seen;
  link->SetOnComplete([&](TOperationType op) { seen.push_back(op); });
  {
    TLinkWait wait(link, otDevConnect);
    ASSERT_TRUE(link->Connect("ttyACM0"));
    Later(20, [&] { ClockAck(*link, *port); });
    Later(40, [&] { Identity(*link, *port); });
    EXPECT_EQ(wait.Wait(2000), TLinkWait::Completed);
    EXPECT_EQ(seen, (std::vector<TOperationType>{otClockWrite, otDevConnect}));
  }
  // The hook is gone: the handler alone gets what comes next.
  ClockAck(*link, *port);
  EXPECT_EQ(seen.back(), otClockWrite);
  EXPECT_EQ(seen.size(), 3u);
  ASSERT_TRUE(link->GetOnComplete());
  link->GetOnComplete()(otNamesRead);
  EXPECT_EQ(seen.back(), otNamesRead);
  EXPECT_EQ(seen.size(), 4u);
}

// The window gives a new link its handler while older waits may still run.
TEST_F(LinkWait, HandlerSetDuringTheWaitIsKept) {
  int later = 0;
  {
    TLinkWait wait(link, otDevConnect);
    ASSERT_TRUE(link->Connect("ttyACM0"));
    Later(20, [&] { link->SetOnComplete([&](TOperationType) { ++later; }); });
    EXPECT_EQ(wait.Wait(200), TLinkWait::TimedOut);
  }
  Identity(*link, *port);
  EXPECT_EQ(later, 1);
}

// A handler may drop the last hold on the link from inside the event.
TEST_F(LinkWait, LinkDroppedInsideTheHandlerEndsTheWaitCleanly) {
  link->SetOnComplete([&](TOperationType) { link.reset(); });
  std::weak_ptr<ITarn2> watch = link;
  {
    TLinkWait wait(link, otDevConnect);
    ASSERT_TRUE(link->Connect("ttyACM0"));
    Later(20, [p = port] { p->Receive(DevInfoReply(0x0805)); });
    EXPECT_EQ(wait.Wait(2000), TLinkWait::Completed);
    EXPECT_TRUE(watch.expired());
  }
  EXPECT_FALSE(link);
}

}  // namespace
}  // namespace tarn2::test

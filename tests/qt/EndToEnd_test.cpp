// The link over the real serial port against the simulator program, which
// serves a meter on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "EventLoop.h"
#include "device/Tarn2Base.h"
#include "qt/QtComPort.h"
#include "support/SimProcess.h"

namespace tarn2::test {
namespace {

// Bound on each wait for an event; a session over a real pseudo-terminal may be slow on a loaded
// machine.
constexpr int kDeadlineMs = 20000;

// Owns one link over a real Qt serial port and records its completion events in the order they
// arrive.
class Session {
 public:
  Session() : link(TTarn2Base::Create(std::make_unique<TQtComPort>())) {
    link->SetLang(enUS);
    // The handler captures `this`, so a copied session would still push into the original's
    // events; copying is deleted for that reason.
    link->SetOnComplete([this](TOperationType e) { events.push_back(e); });
  }
  Session(const Session&) = delete;

  int Count(TOperationType e) const { return int(std::count(events.begin(), events.end(), e)); }
  // Runs the event loop until one more `e` has arrived.
  bool Await(TOperationType e) {
    // Counting from `before` keeps earlier events of the same kind from ending the wait: with two
    // already seen, it waits for a third.
    const int before = Count(e);
    return RunUntil([&] { return Count(e) > before; }, kDeadlineMs);
  }

  std::shared_ptr<TTarn2Base> link;
  std::vector<TOperationType> events;
};

// Copies each stored result's data in store order, so two sessions' stores compare with ==.
std::vector<TBaseResult> Records(const TTarn2Base& link) {
  std::vector<TBaseResult> out;
  for (const auto& r : link.Store()) out.push_back(r.data);
  return out;
}

// Seed and serial are the same on every line, so the clean run's store, taken first, is the
// reference for the others.
TEST(EndToEnd, FullSessionBringsTheSameStoreWhateverTheLine) {
  const struct {
    const char* line;
    QStringList extra;
  } lines[] = {{"clean", {}}, {"replies cut in pieces", {"--cut"}}, {"noise before replies", {"--noise"}}};
  std::vector<TBaseResult> first;
  for (const auto& l : lines) {
    SCOPED_TRACE(l.line);
    TSimProcess sim(TARN2_SIM_PATH,
                    QStringList{"--results", "2000", "--seed", "11", "--serial", "2053", "--full-range"} + l.extra);
    ASSERT_FALSE(sim.Port().isEmpty());
    Session s;

    ASSERT_TRUE(s.link->Connect(sim.Port().toStdString()));
    ASSERT_TRUE(s.Await(otDevConnect));
    EXPECT_EQ(s.link->GetDeviceTitle(), u"TARN-2 \u2116 A005");
    EXPECT_EQ(s.link->GetPortName(), sim.Port().toStdString());

    s.link->ReadData();
    ASSERT_TRUE(s.Await(otArchReadComplete));
    EXPECT_EQ(s.link->Store().size(), 2000u);
    const auto progress = s.link->GetArchLoadProgress();
    EXPECT_EQ(progress.Total, 2000);
    EXPECT_EQ(progress.Current, progress.Total);
    // At least one intermediate progress event must come before completion.
    EXPECT_GT(s.Count(otArchReadContinue), 0);

    // Only events after this index belong to the coefficient read, which must raise no names-read
    // event.
    const size_t coeffsFrom = s.events.size();
    s.link->ReadMatCoeffs();
    ASSERT_TRUE(s.Await(otCoeffsRead));
    EXPECT_EQ(std::count(s.events.begin() + std::ptrdiff_t(coeffsFrom), s.events.end(), otNamesRead), 0);

    s.link->SynchronyzeClock();
    EXPECT_TRUE(s.Await(otClockWrite));
    EXPECT_EQ(s.Count(otDevDisconnected), 0);

    if (first.empty())
      first = Records(*s.link);
    else
      EXPECT_TRUE(Records(*s.link) == first) << "the store differs from the clean line's";
  }
}

// The simulator is told to unplug part way through the archive read.
TEST(EndToEnd, UnpluggedMeterIsReportedOnceWithoutFreezing) {
  TSimProcess sim(TARN2_SIM_PATH, {"--results", "2000", "--seed", "3", "--unplug-after", "3"});
  ASSERT_FALSE(sim.Port().isEmpty());
  Session s;
  ASSERT_TRUE(s.link->Connect(sim.Port().toStdString()));
  ASSERT_TRUE(s.Await(otDevConnect));
  s.link->ReadData();
  ASSERT_TRUE(s.Await(otDevDisconnected));

  // The loop stays responsive and the port quiet once it has reported.
  int ticks = 0;
  // Over 500 ms, a 20 ms timer fires about 25 times; at least 10 shows the loop was not blocked.
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  RunFor(500);
  EXPECT_EQ(s.Count(otDevDisconnected), 1);
  EXPECT_GE(ticks, 10);
  EXPECT_FALSE(s.link->ComPort().Connected());
  EXPECT_EQ(s.link->GetPortName(), "COM?");
  EXPECT_EQ(s.Count(otArchReadComplete), 0);
  EXPECT_LT(s.link->Store().size(), 2000u) << "the results received so far stay";
}

}  // namespace
}  // namespace tarn2::test

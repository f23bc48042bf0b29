// The meters as the window follows them, driven without any widget: the
// list found and followed, the connection, the download into the document,
// a meter pulled out or falling silent.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "FakeMeters.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"

namespace tarn2::test {
namespace {

// A session over fake meters, with the document it downloads into and the
// log of its signals.
struct TBench {
  TFakeMeters meters;
  QObject owner;
  TMeterSession* session = nullptr;
  TResultDocument* doc = new TResultDocument([this] { return session->NewLink(); }, &owner);
  std::vector<std::string> log;  // the session's signals, in order

  TBench() {
    TMeterSession::TEnv env;
    env.discovery.listPorts = [this] { return meters.List(); };
    env.discovery.makePort = [this] { return meters.MakePort(); };
    env.discovery.probeTimeoutMs = 400;
    env.lang = [] { return ruRU; };
    session = new TMeterSession(std::move(env), doc, &owner);
    QObject::connect(session, &TMeterSession::DeviceAdded, [this](int i, bool plugged) {
      log.push_back("added " + std::to_string(i) + (plugged ? " plugged" : ""));
    });
    QObject::connect(session, &TMeterSession::DeviceRemoved,
                     [this](int i) { log.push_back("removed " + std::to_string(i)); });
    QObject::connect(session, &TMeterSession::MeterGone,
                     [this](bool during) { log.push_back(during ? "gone during download" : "gone"); });
    QObject::connect(session, &TMeterSession::NotResponding, [this] { log.push_back("silent"); });
    QObject::connect(session, &TMeterSession::PortFailed,
                     [this](const TPortError& e) { log.push_back("port failed: " + e.SystemText); });
    // The download starts once the identity is in, as in the window.
    QObject::connect(session, &TMeterSession::Completed, [this](TOperationType cmd) {
      if (cmd == otDevConnect) session->Download();
      if (cmd == otArchReadComplete) log.push_back("downloaded");
    });
  }
  // A fresh link connected to the listed meter.
  bool Connect(size_t index) {
    doc->Adopt(session->NewLink());
    return !session->Connect(index).has_value();
  }
  bool Logged(const std::string& what, int timeoutMs = 5000) {
    return WaitFor([&] { return std::find(log.begin(), log.end(), what) != log.end(); }, timeoutMs);
  }
};

class Session : public ::testing::Test, public TBench {};

TEST_F(Session, ScanListsTheMetersThatAnswerAndDownloadsIntoTheDocument) {
  meters.Add("ttyACM0", 0x0805, MakeResults(5, {0, 1}));
  meters.Add("ttyACM1", 0x0806, MakeResults(2))->silent = true;
  meters.Add("ttyACM2", 0x0807, MakeResults(7))->sim->SetRecordsPerChunk(2);
  session->Scan();
  EXPECT_EQ(session->ScannedPorts(), 3u);
  ASSERT_EQ(session->Devices().size(), 2u);
  EXPECT_EQ(session->Devices()[0].Port, "ttyACM0");
  EXPECT_EQ(QString::fromStdU16String(session->Devices()[1].Name), TFakeMeters::Title(0x0807));
  EXPECT_EQ(log, (std::vector<std::string>{"added 0", "added 1"}));
  EXPECT_EQ(session->ConnectedIndex(), -1);

  ASSERT_TRUE(Connect(1));
  EXPECT_EQ(session->ConnectedIndex(), 1);
  ASSERT_TRUE(Logged("downloaded"));
  EXPECT_FALSE(session->Downloading());
  EXPECT_EQ(doc->Count(), 7u);
  EXPECT_EQ(session->LastDownload().New, 7);
  EXPECT_EQ(session->Progress().Total, 7);  // as the meter announced it
  EXPECT_TRUE(session->Connected());
}

TEST(SessionUnplug, MetersLeaveTheListAndTheConnectedOneIsReported) {
  const struct {
    const char* name;
    int repliesLeft;     // of the connected meter: probe, identity, archive start, chunks
    const char* pulled;  // the port pulled out
    std::vector<std::string> after;  // the signals it brings
    size_t held;                     // results in the document afterwards
  } cases[] = {
      {"another meter, above", -1, "ttyACM0", {"removed 0"}, 6},
      {"the connected meter, idle", -1, "ttyACM1", {"removed 1", "gone"}, 6},
      {"the connected meter, mid-download", 4, "ttyACM1", {"removed 1", "downloaded", "gone during download"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBench b;
    b.meters.Add("ttyACM0", 0x0805, MakeResults(2));
    auto m = b.meters.Add("ttyACM1", 0x0806, MakeResults(6));
    m->sim->SetRecordsPerChunk(3);
    m->repliesLeft = c.repliesLeft;
    b.session->Start();
    b.session->Scan();
    ASSERT_TRUE(b.Connect(1));
    if (c.repliesLeft < 0)
      ASSERT_TRUE(b.Logged("downloaded"));
    else
      ASSERT_TRUE(WaitFor([&] { return m->replies == c.repliesLeft; }));
    Pump(100);
    b.log.clear();
    b.meters.Unplug(c.pulled);
    ASSERT_TRUE(WaitFor([&] { return b.log.size() >= c.after.size(); }, 4000));
    Pump(100);
    EXPECT_EQ(b.log, c.after);
    EXPECT_EQ(b.session->Devices().size(), 1u);
    EXPECT_EQ(b.doc->Count(), c.held);
    const bool stays = std::string(c.pulled) != "ttyACM1";
    EXPECT_EQ(b.session->Connected(), stays);
    EXPECT_EQ(b.session->ConnectedIndex(), stays ? 0 : -1);
  }
}

TEST_F(Session, SilentMeterEndsTheDownloadWithWhatArrivedOnce) {
  auto m = meters.Add("ttyACM0", 0x0805, MakeResults(9));
  m->sim->SetRecordsPerChunk(3);
  m->repliesLeft = 5;  // probe identity, identity, archive start, two chunks
  session->Scan();
  ASSERT_TRUE(Connect(0));
  ASSERT_TRUE(Logged("silent", 8000));
  Pump(500);
  EXPECT_EQ(std::count(log.begin(), log.end(), "silent"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "downloaded"), 1);
  EXPECT_FALSE(session->Downloading());
  EXPECT_EQ(doc->Count(), 7u);  // 1 with the archive's start, 3 and 3
}

// The port of a meter that stays plugged in fails while nothing is asked
// of it: that is told (a port closed as by a device going away once its
// removal did not come), the meter stays listed, and a command sent on the
// closed port fails instead of waiting for a reply in silence only.
TEST(SessionPortFailure, APortFailingWhileIdleIsToldAndACommandOnItFails) {
  const struct {
    const char* name;
    TPortFailure kind;
    int toldAfterMs;  // at the earliest
  } cases[] = {
      {"an input/output error", TPortFailure::IoError, 0},
      {"closed as by a pulled device", TPortFailure::ClosedByDevice, TMeterSession::kRemovalGraceMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBench b;
    auto m = b.meters.Add("ttyACM0", 0x0805, MakeResults(3));
    b.session->Start();
    b.session->Scan();
    ASSERT_TRUE(b.Connect(0));
    ASSERT_TRUE(b.Logged("downloaded"));
    Pump(100);
    b.log.clear();

    QElapsedTimer since;
    since.start();
    b.meters.Break("ttyACM0", c.kind);
    ASSERT_TRUE(b.Logged("port failed: the port broke", 5000));
    EXPECT_GE(since.elapsed(), c.toldAfterMs);
    EXPECT_EQ(b.log, std::vector<std::string>{"port failed: the port broke"});
    EXPECT_EQ(b.session->Devices().size(), 1u);
    EXPECT_EQ(b.doc->Count(), 3u);

    bool namesRead = false;
    QObject::connect(b.session, &TMeterSession::Completed,
                     [&](TOperationType cmd) { namesRead |= cmd == otNamesRead; });
    b.session->ExchangeStarted(false);
    b.doc->Link()->ReadMatNames();
    ASSERT_TRUE(b.Logged("port failed: write to a closed port \"ttyACM0\""));
    ASSERT_TRUE(b.Logged("silent", 8000));
    EXPECT_FALSE(namesRead);
    EXPECT_EQ(m->sim->Handled(cmdNamesRead), 0u);
  }
}

// The window says so in its status bar, in the user's language.
TEST(SessionWindow, APortFailingWhileIdleIsShownInTheStatusBar) {
  TMeterWindow w;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(3));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  w.meters.Break("ttyACM0");
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Сбой порта ttyACM0: the port broke")));
  EXPECT_EQ(w.sDevSelectBox()->count(), 1);
  EXPECT_EQ(w.DataRows(), 3);
}

}  // namespace
}  // namespace tarn2::test

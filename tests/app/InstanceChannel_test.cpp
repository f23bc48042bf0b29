// A second start handing its file to the running window, and the window's
// side that opens it once it is free.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <future>
#include <thread>

#include "FakeMeters.h"
#include "app/InstanceRequests.h"
#include "app/StartOptions.h"
#include "qt/InstanceChannel.h"

namespace tarn2::test {
namespace {

// A name of the test's own: never the user's running window.
QString TestName() {
  return InstanceChannelName(QDir::tempPath() + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::Id128));
}

// Hands over from a thread of its own, as a second process would, while
// this thread's event loop serves.
bool HandOverServed(const QString& name, const QString& file, int timeoutMs = 5000) {
  auto done = std::async(std::launch::async, [=] { return TInstanceChannel::HandOver(name, file, timeoutMs); });
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) Pump(5);
  return done.get();
}

TEST(InstanceChannel, TheSecondChannelHandsItsFileToTheFirst) {
  const QString name = TestName();
  TInstanceChannel first(name);
  QStringList received;
  QObject::connect(&first, &TInstanceChannel::Received, [&](const QString& f) { received << f; });
  ASSERT_TRUE(first.Listen());

  TInstanceChannel second(name);
  EXPECT_FALSE(second.Listen()) << "a running window serves the name";

  const QString cyrillic = QStringLiteral("/home/пользователь/Мои замеры/доска № 5.tarn2");
  EXPECT_TRUE(HandOverServed(name, cyrillic));
  EXPECT_TRUE(HandOverServed(name, QString()));  // only to the front
  // Taken means queued for the window: it arrives from the event loop.
  WaitFor([&] { return received.size() == 2; }, 2000);
  EXPECT_EQ(received, (QStringList{cyrillic, QString()}));
}

TEST(InstanceChannel, NobodyServingRefusesTheHandOverAtOnce) {
  EXPECT_FALSE(TInstanceChannel::HandOver(TestName(), QStringLiteral("/a.tarn2"), 2000));
}

TEST(InstanceChannel, TheNameBelongsToTheDataFolder) {
  const QString folder = QDir::tempPath() + QStringLiteral("/Documents/Quorvel/TARN2");
  EXPECT_EQ(InstanceChannelName(folder), InstanceChannelName(folder + QStringLiteral("/")));
  EXPECT_EQ(InstanceChannelName(folder), InstanceChannelName(folder + QStringLiteral("/../TARN2")));
  EXPECT_NE(InstanceChannelName(folder), InstanceChannelName(folder + QStringLiteral("2")));
}

TEST(InstanceChannel, HandOverBytes) {
  const QString name = QStringLiteral("C:\\Users\\Иван\\Документы\\a b.tarn2");
  const QByteArray whole = EncodeHandOver(name);
  bool bad = true;
  EXPECT_EQ(DecodeHandOver(whole, bad), name);
  EXPECT_FALSE(bad);

  QByteArray huge("T2HO\xff\xff\xff\x7f", 8);
  const struct {
    const char* what;
    QByteArray bytes;
    bool bad;
  } unfinished[] = {
      {"nothing yet", QByteArray(), false},
      {"part of the mark", whole.left(2), false},
      {"the head only", whole.left(8), false},
      {"all but the last byte", whole.chopped(1), false},
      {"another program's words", QByteArray("GET / HTTP/1.0\r\n"), true},
      {"a length no name has", huge, true},
      {"more than the length says", whole + "x", true},
  };
  for (const auto& k : unfinished) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(DecodeHandOver(k.bytes, bad), std::nullopt);
    EXPECT_EQ(bad, k.bad);
  }
}

// The window's side: to the front at once, the file once the window is free.
struct TRequestsProbe {
  bool busy = false;
  int raised = 0;
  QStringList opened;
  std::function<void()> duringOpen;
  TInstanceRequests requests{{
      .busy = [this] { return busy; },
      .raise = [this] { ++raised; },
      .open =
          [this](const QStringList& files) {
            opened << files;
            if (duringOpen) duringOpen();
          },
  }};
};

TEST(InstanceRequests, FilesWaitWhileTheWindowIsBusyAndOpenInTurn) {
  TRequestsProbe p;
  p.busy = true;  // a box waits for the user
  p.requests.Take(QStringLiteral("/a.tarn2"));
  p.requests.Take(QString());
  p.requests.Take(QStringLiteral("/b.tarn2"));
  EXPECT_EQ(p.raised, 3);
  Pump(400);
  EXPECT_TRUE(p.opened.isEmpty());
  EXPECT_EQ(p.requests.Pending(), (QStringList{QStringLiteral("/a.tarn2"), QStringLiteral("/b.tarn2")}));

  p.busy = false;
  EXPECT_TRUE(WaitFor([&] { return p.opened.size() == 2; }, 2000));
  EXPECT_EQ(p.opened, (QStringList{QStringLiteral("/a.tarn2"), QStringLiteral("/b.tarn2")}));
}

// An open asks questions, whose loops run while it waits: a file handed
// over meanwhile opens after it, not inside it.
TEST(InstanceRequests, AFileComingDuringAnOpenWaitsForIt) {
  TRequestsProbe p;
  QStringList openedWhileOpening;
  p.duringOpen = [&] {
    p.duringOpen = nullptr;
    p.requests.Take(QStringLiteral("/second.tarn2"));
    Pump(100);
    openedWhileOpening = p.opened;
  };
  p.requests.Take(QStringLiteral("/first.tarn2"));
  EXPECT_TRUE(WaitFor([&] { return p.opened.size() == 2; }, 2000));
  EXPECT_EQ(openedWhileOpening, QStringList{QStringLiteral("/first.tarn2")});
}

TEST(StartArguments, WhoGetsAWindowOfItsOwn) {
  const struct {
    QStringList args;
    QString file;
    bool own;
  } cases[] = {
      {{"tarn2-connect"}, "", false},
      {{"tarn2-connect", "a.tarn2"}, "a.tarn2", false},
      {{"tarn2-connect", "--new-window", "a.tarn2"}, "a.tarn2", true},
      {{"tarn2-connect", "--meter-port", "/dev/pts/3"}, "", true},
      {{"tarn2-connect", "a.tarn2", "b.tarn2"}, "a.tarn2", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.args.join(' ').toStdString());
    const TStartRequest r = ParseStartArguments(k.args);
    EXPECT_EQ(r.archiveFile, k.file);
    EXPECT_EQ(r.ownWindow, k.own);
  }
  // The running window has a working folder of its own.
  const TStartRequest r = ParseStartArguments({QStringLiteral("tarn2-connect"), QStringLiteral("a.tarn2")});
  EXPECT_EQ(r.HandOverFile(), QDir::current().absoluteFilePath(QStringLiteral("a.tarn2")));
  EXPECT_EQ(ParseStartArguments({QStringLiteral("tarn2-connect")}).HandOverFile(), QString());
}

}  // namespace
}  // namespace tarn2::test

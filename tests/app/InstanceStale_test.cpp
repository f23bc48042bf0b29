// A window that was killed leaves its socket file behind: the next start
// serves in its place instead of handing its file to nobody.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>
#include <future>

#include "FakeMeters.h"
#include "qt/InstanceChannel.h"

namespace tarn2::test {
namespace {

// A bound socket closed without removing its file, as a killed process leaves it.
bool LeaveStaleSocket(const QString& path) {
  // Makes the kind of leftover a killed window leaves: a socket file on disk with no process
  // listening behind it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray p = QFile::encodeName(path);
  // The path must fit in sun_path with a byte to spare, because the zero-filled addr supplies the
  // terminating zero after the copy.
  if (fd < 0 || size_t(p.size()) >= sizeof addr.sun_path) return false;
  std::copy(p.begin(), p.end(), addr.sun_path);
  // bind creates the socket file; closing the descriptor without unlinking it leaves the file in
  // place.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  // Succeeds only when the file really exists, so the test never passes over a path that was never
  // stale.
  return bound && QFile::exists(path);
}

TEST(InstanceChannel, AStaleSocketIsTakenOver) {
  const QString name =
      QDir::temp().filePath(QStringLiteral("tarn2-test-") + QUuid::createUuid().toString(QUuid::Id128));
  ASSERT_TRUE(LeaveStaleSocket(name));
  // With nobody accepting on the stale file, HandOver has to give up and return false rather than
  // hang.
  EXPECT_FALSE(TInstanceChannel::HandOver(name, QStringLiteral("/a.tarn2"), 1000)) << "nobody answers there";

  TInstanceChannel channel(name);
  QStringList received;
  QObject::connect(&channel, &TInstanceChannel::Received, [&](const QString& f) { received << f; });
  // Listen has to succeed even though a file already sits at the name.
  ASSERT_TRUE(channel.Listen());
  // HandOver runs on its own thread because the channel answers from this thread's event loop,
  // which Pump keeps turning.
  auto done =
      std::async(std::launch::async, [&] { return TInstanceChannel::HandOver(name, QStringLiteral("/b.tarn2")); });
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) Pump(5);
  EXPECT_TRUE(done.get());
  // Received is emitted from the event loop, possibly after HandOver has already returned, so the
  // test waits for it.
  WaitFor([&] { return !received.isEmpty(); }, 2000);
  EXPECT_EQ(received, QStringList{QStringLiteral("/b.tarn2")});
}

// Another program's bytes are dropped without an answer; the
// channel keeps serving.
TEST(InstanceChannel, ForeignBytesAreDroppedAndServingGoesOn) {
  const QString name =
      QDir::temp().filePath(QStringLiteral("tarn2-test-") + QUuid::createUuid().toString(QUuid::Id128));
  TInstanceChannel channel(name);
  QStringList received;
  QObject::connect(&channel, &TInstanceChannel::Received, [&](const QString& f) { received << f; });
  ASSERT_TRUE(channel.Listen());
  auto foreign = std::async(std::launch::async, [&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(name);
    std::copy(p.begin(), p.end(), addr.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    const char junk[] = "T2HO\xff\xff\xff\xff";
    const bool sent = ::write(fd, junk, 8) == 8;
    char answer = 0;
    // End of file or an error counts as dropped; any byte read back counts as an answer and fails.
    const bool closed = ::read(fd, &answer, 1) <= 0;  // dropped without an answer
    ::close(fd);
    return sent && closed;
  });
  while (foreign.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) Pump(5);
  EXPECT_TRUE(foreign.get());
  // A normal hand-over after the junk shows that the channel did not stop listening.
  auto done =
      std::async(std::launch::async, [&] { return TInstanceChannel::HandOver(name, QStringLiteral("/c.tarn2")); });
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) Pump(5);
  EXPECT_TRUE(done.get());
  WaitFor([&] { return !received.isEmpty(); }, 2000);
  EXPECT_EQ(received, QStringList{QStringLiteral("/c.tarn2")});
}

}  // namespace
}  // namespace tarn2::test

// The QSerialPort adapter against a pseudo-terminal that the test drives.
#include "qt/QtComPort.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <QLockFile>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "Pty.h"

namespace tarn2::test {
namespace {

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), seed);
  return v;
}

class QtComPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    port = std::make_unique<TQtComPort>();
    port->BaudRate = 115200;
    port->DataBits = 8;
    port->OnRxBuf = [this](const uint8_t* d, size_t n) {
      rx.insert(rx.end(), d, d + n);
      ++rxEvents;
    };
    port->OnException = [this](const TPortError& e) {
      errors.push_back(e.SystemText);
      kinds.push_back(e.Kind);
    };
    port->OnRxIdle = [this] { ++idles; };
    port->SetPort(pty.Path());
  }

  Pty pty;
  std::unique_ptr<TQtComPort> port;
  std::vector<uint8_t> rx;
  int rxEvents = 0;
  int idles = 0;
  std::vector<std::string> errors;
  std::vector<TPortFailure> kinds;
};

TEST_F(QtComPortTest, OpensAPseudoTerminalWithoutComplaint) {
  // A pseudo-terminal has no modem lines; that is no failure.
  port->Open();
  RunFor(50);
  EXPECT_TRUE(port->Connected());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(QtComPortTest, HandsOnEverythingTheDeviceSends) {
  port->Open();
  const auto sent = Pattern(3000);
  ASSERT_TRUE(pty.Send(sent));
  EXPECT_TRUE(RunUntil([&] { return rx.size() >= sent.size(); }, 3000));
  EXPECT_EQ(rx, sent);
  EXPECT_TRUE(errors.empty());
}

TEST_F(QtComPortTest, WriteReachesTheDevice) {
  port->Open();
  for (size_t size : {size_t(12), size_t(1292)}) {
    const auto frame = Pattern(size, uint8_t(size));
    port->Write(frame.data(), frame.size());
    EXPECT_EQ(pty.Take(size, 2000), frame) << size << " bytes";
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(QtComPortTest, DiscardsInputQueuedBeforeTheOpen) {
  ASSERT_TRUE(pty.Send(Pattern(40, 0x80)));
  ASSERT_TRUE(pty.AwaitQueuedOnSlave(2000));
  port->Open();
  const auto fresh = Pattern(16, 1);
  ASSERT_TRUE(pty.Send(fresh));
  RunUntil([&] { return rx.size() >= fresh.size(); }, 2000);
  RunFor(100);
  EXPECT_EQ(rx, fresh);
}

TEST_F(QtComPortTest, ReportsIdleOnceAfterBytesStop) {
  port->Open();
  RunFor(250);
  EXPECT_EQ(idles, 0) << "no bytes, no idle";
  ASSERT_TRUE(pty.Send(Pattern(3)));
  RunUntil([&] { return !rx.empty(); }, 2000);
  EXPECT_EQ(idles, 0) << "the idle comes only after a quiet gap";
  RunFor(400);
  EXPECT_EQ(idles, 1);
}

// Bytes that keep coming at gaps shorter than the idle time, for longer
// than it, make no idle until they stop; then exactly one.
TEST_F(QtComPortTest, NoIdleWhileBytesKeepComing) {
  port->Open();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  Clock::duration widest{};
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(pty.Send(Pattern(8, uint8_t(i))));
    const size_t want = rx.size() + 8;
    ASSERT_TRUE(RunUntil([&] { return rx.size() >= want; }, 2000));
    widest = std::max(widest, Clock::now() - last);
    last = Clock::now();
    RunFor(TQtComPort::kRxIdleMs / 4);
  }
  // A machine that stalled for the whole idle time leaves nothing to judge.
  if (widest >= std::chrono::milliseconds(TQtComPort::kRxIdleMs * 3 / 4))
    GTEST_SKIP() << "the bytes came too far apart";
  EXPECT_EQ(idles, 0) << "bytes came all along";
  RunFor(4 * TQtComPort::kRxIdleMs);
  EXPECT_EQ(idles, 1);
}

TEST_F(QtComPortTest, DeviceGoneIsReportedOnceAndClosesThePort) {
  port->Open();
  ASSERT_TRUE(pty.Send(Pattern(8)));
  RunUntil([&] { return !rx.empty(); }, 2000);
  pty.CloseMaster();
  // Left open, the port would repeat its read error as fast as it can.
  RunUntil([&] { return !errors.empty(); }, 5000);
  RunFor(300);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(pty.Path()), std::string::npos) << errors[0];
  EXPECT_FALSE(port->Connected());
  EXPECT_EQ(idles, 0) << "a closed port has no more events";

  // Writing to the closed port is one more failure, reported once.
  const auto frame = Pattern(12);
  port->Write(frame.data(), frame.size());
  RunFor(100);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(QtComPortTest, DeviceGoneDuringAWriteIsReportedOnce) {
  port->Open();
  pty.CloseMaster();
  const auto frame = Pattern(16);
  port->Write(frame.data(), frame.size());
  RunFor(300);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(port->Connected());
}

// The write is synchronous on the window's thread: a device that stops
// taking bytes must cost a bounded wait, then one failure.
TEST_F(QtComPortTest, DeviceThatStopsReadingTimesTheWriteOut) {
  port->Open();
  const auto frame = Pattern(1292);
  double slowest = 0;
  for (int i = 0; i < 1000 && errors.empty(); ++i) {  // the pty buffers about 64 KiB
    const auto t0 = std::chrono::steady_clock::now();
    port->Write(frame.data(), frame.size());
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  RunFor(100);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("timed out"), std::string::npos) << errors[0];
  EXPECT_LT(slowest, TQtComPort::WriteTimeoutMs(frame.size()) / 1000.0 + 1.0);
  EXPECT_FALSE(port->Connected());
}

TEST_F(QtComPortTest, BytesArrivingDuringAWriteComeAfterIt) {
  port->Open();
  bool writing = false;
  bool rxInsideWrite = false;
  port->OnRxBuf = [&](const uint8_t* d, size_t n) {
    rxInsideWrite |= writing;
    rx.insert(rx.end(), d, d + n);
  };
  const auto reply = Pattern(20, 7);
  ASSERT_TRUE(pty.Send(reply));
  ASSERT_TRUE(pty.AwaitQueuedOnSlave(2000));  // already waiting when the write starts
  const auto frame = Pattern(16);
  writing = true;
  port->Write(frame.data(), frame.size());
  writing = false;
  EXPECT_TRUE(RunUntil([&] { return rx.size() >= reply.size(); }, 2000));
  EXPECT_FALSE(rxInsideWrite);
  EXPECT_EQ(rx, reply);
  EXPECT_EQ(pty.Take(frame.size(), 1000), frame);
}

TEST_F(QtComPortTest, ReopeningAfterCloseWorks) {
  port->Open();
  port->Close();
  port->Close();
  EXPECT_FALSE(port->Connected());
  port->Open();
  port->Open();
  EXPECT_TRUE(port->Connected());
  const auto sent = Pattern(5);
  ASSERT_TRUE(pty.Send(sent));
  EXPECT_TRUE(RunUntil([&] { return rx.size() >= sent.size(); }, 2000));
  EXPECT_TRUE(errors.empty());
}

// The link may drop its last reference from inside any event of its port.
TEST_F(QtComPortTest, MayBeDestroyedFromInsideItsEvents) {
  enum Event { kRx, kIdle, kError };
  for (Event which : {kRx, kIdle, kError}) {
    SCOPED_TRACE(which);
    Pty dev;
    ASSERT_TRUE(dev.Ok());
    auto p = std::make_unique<TQtComPort>();
    int calls = 0;
    auto destroy = [&] {
      ++calls;
      p.reset();
    };
    if (which == kRx) p->OnRxBuf = [&](const uint8_t*, size_t) { destroy(); };
    if (which == kIdle) p->OnRxIdle = destroy;
    if (which == kError) p->OnException = [&](const TPortError&) { destroy(); };
    p->SetPort(dev.Path());
    p->Open();
    ASSERT_TRUE(dev.Send(Pattern(4)));
    if (which == kError) {
      RunFor(50);
      dev.CloseMaster();
    }
    EXPECT_TRUE(RunUntil([&] { return p == nullptr; }, 2000));
    RunFor(200);  // the deferred deletions run here
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(QtComPortTest, OpenFailureIsReportedOnce) {
  QTemporaryFile notATerminal;
  ASSERT_TRUE(notATerminal.open());
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"missing path", "/dev/pts/tarn2-no-such-port"},
      {"empty name", ""},
      {"not a terminal", notATerminal.fileName().toStdString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    port->SetPort(c.name);
    port->Open();
    RunFor(100);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(port->Connected());
  }
}

class QtComPortProbe : public QtComPortTest {
 protected:
  // Where Qt Serial Port looks for the port's lock file: the first of its
  // lock folders that we may write.
  std::string LockFilePath() const {
    std::string name = pty.Path().substr(5);  // below /dev
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* dir : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"})
      if (::access(dir, R_OK | W_OK) == 0) return std::string(dir) + "/LCK.." + name;
    return {};
  }
};

// Every way another holder can keep the port: the probe fails while it is
// held and succeeds once it is released.
TEST_F(QtComPortProbe, FailsWhileTheHolderKeepsThePort) {
  const std::string path = pty.Path();
  std::unique_ptr<QSerialPort> other;
  std::unique_ptr<QLockFile> lock;
  int fd = -1;
  auto plainOpen = [&] {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    return fd >= 0;
  };
  auto plainClose = [&] {
    ::close(fd);
    fd = -1;
  };
  const struct {
    const char* holder;
    std::function<bool()> take;
    std::function<void()> release;
  } holders[] = {
      {"a QSerialPort",
       [&] {
         other = std::make_unique<QSerialPort>(QString::fromStdString(path));
         return other->open(QIODevice::ReadWrite);
       },
       [&] { other.reset(); }},
      {"a link's port",
       [&] {
         port->Open();
         return port->Connected();
       },
       [&] { port->Close(); }},
      // TIOCEXCL does not stop root from opening; the probe asks for the flag.
      // A pseudo-terminal keeps the flag past the close, so the holder drops it.
      {"TIOCEXCL", [&] { return plainOpen() && ::ioctl(fd, TIOCEXCL) == 0; },
       [&] {
         ::ioctl(fd, TIOCNXCL);
         plainClose();
       }},
      {"flock", [&] { return plainOpen() && ::flock(fd, LOCK_EX | LOCK_NB) == 0; }, plainClose},
      // A program that only writes the port's lock file, as UUCP tools do.
      {"a lock file",
       [&] {
         lock = std::make_unique<QLockFile>(QString::fromStdString(LockFilePath()));
         return lock->tryLock(0);
       },
       [&] { lock.reset(); }},
  };
  TQtComPort prober;
  for (const auto& h : holders) {
    SCOPED_TRACE(h.holder);
    ASSERT_EQ(prober.Probe(path), std::nullopt);
    ASSERT_TRUE(h.take());
    EXPECT_NE(prober.Probe(path), std::nullopt);
    EXPECT_NE(prober.Probe(path), std::nullopt) << "a failed probe takes nothing from the holder";
    h.release();
    EXPECT_EQ(prober.Probe(path), std::nullopt);
  }
  EXPECT_TRUE(errors.empty());
}

// A lock file left by a process that is gone holds nothing, and opening
// the port clears it.
TEST_F(QtComPortProbe, PassesAStaleLockFile) {
  const std::string lockPath = LockFilePath();
  ASSERT_FALSE(lockPath.empty());
  ASSERT_EQ(
      QProcess::execute(QCoreApplication::applicationFilePath(), {"--leave-lock", QString::fromStdString(lockPath)}),
      0);
  ASSERT_EQ(::access(lockPath.c_str(), F_OK), 0);
  TQtComPort prober;
  EXPECT_EQ(prober.Probe(pty.Path()), std::nullopt);
  port->Open();
  EXPECT_TRUE(port->Connected());
  port->Close();
  EXPECT_NE(::access(lockPath.c_str(), F_OK), 0);
  std::remove(lockPath.c_str());
}

TEST_F(QtComPortProbe, FailsForAMissingPort) {
  TQtComPort prober;
  for (const std::string name : {"/dev/pts/tarn2-no-such-port", "tarn2-no-such-port", ""}) {
    SCOPED_TRACE(name);
    const std::optional<TPortError> refused = prober.Probe(name);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Kind, TPortFailure::NotFound);
    EXPECT_EQ(refused->Where, name);
  }
}

TEST_F(QtComPortProbe, OpeningAMissingPortIsNotFound) {
  port->SetPort("/dev/pts/tarn2-no-such-port");
  port->Open();
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0], TPortFailure::NotFound);
}

TEST_F(QtComPortProbe, FailsWhileAnotherProgramHoldsThePort) {
  QProcess holder;
  holder.start(QCoreApplication::applicationFilePath(), {"--hold-port", QString::fromStdString(pty.Path())});
  ASSERT_TRUE(holder.waitForStarted(5000));
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed().toStdString(), "held");
  TQtComPort prober;
  const std::optional<TPortError> refused = prober.Probe(pty.Path());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Kind, TPortFailure::Busy);
  port->Open();
  RunFor(50);
  EXPECT_FALSE(port->Connected());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(kinds[0], TPortFailure::Busy) << errors[0];
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(5000));
  EXPECT_EQ(prober.Probe(pty.Path()), std::nullopt);
}

}  // namespace
}  // namespace tarn2::test

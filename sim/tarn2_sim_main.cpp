// tarn2-sim: a simulated TARN-2 meter on a pseudo-terminal, for trying the
// desktop programs and for end-to-end tests without a meter.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/AtomicFile.h"
#include "base/BuildInfo.h"
#include "base/Errors.h"
#include "sim/DemoMaterials.h"
#include "sim/LineFaults.h"
#include "sim/MeterSim.h"
#include "sim/SimArchive.h"
#include "sim/SimOptions.h"

namespace {

volatile sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The master side of a pseudo-terminal whose slave is in raw mode. The
// simulator keeps one slave descriptor open itself: the line settings then
// survive the client closing the port, and the master never sees a hang-up
// between clients.
struct TPty {
  int master = -1;
  int slave = -1;
  std::string path;

  bool Open(std::string& error) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
      return false;
    }
    const char* name = ptsname(master);
    if (!name) {
      error = std::string("ptsname: ") + std::strerror(errno);
      return false;
    }
    path = name;
    slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
      error = "cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    termios tio{};
    if (tcgetattr(slave, &tio) != 0) {
      error = std::string("tcgetattr: ") + std::strerror(errno);
      return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    if (tcsetattr(slave, TCSANOW, &tio) != 0) {
      error = std::string("tcsetattr: ") + std::strerror(errno);
      return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Waits (up to a second) until the client has read what was written, so
  // that the last replies before an unplug still arrive.
  void Drain() {
    for (int i = 0; i < 100 && !gStop; ++i) {
      int queued = 0;
      if (ioctl(slave, FIONREAD, &queued) != 0 || queued == 0) break;
      SleepMs(10);
    }
    SleepMs(50);  // bytes still passing from the master to the slave queue
  }

  void Close() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
    slave = master = -1;
  }

  // Writes all bytes unless a signal stops the program or nobody reads the
  // port for two seconds (then the rest is dropped, as a meter's would be).
  bool WriteAll(const uint8_t* data, size_t size) {
    int stalled = 0;
    while (size > 0 && !gStop) {
      const ssize_t n = write(master, data, size);
      if (n > 0) {
        data += n;
        size -= size_t(n);
        stalled = 0;
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      pollfd p{master, POLLOUT, 0};
      if (poll(&p, 1, 100) == 0 && ++stalled >= 20) return false;
      if (p.revents & (POLLHUP | POLLERR)) SleepMs(10);
    }
    return size == 0;
  }
};

void Log(const std::string& line) { std::fprintf(stderr, "tarn2-sim: %s\n", line.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  using namespace tarn2;
  TSimOptions opt;
  std::string error;
  if (!ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
    std::fprintf(stderr, "tarn2-sim: %s\nTry 'tarn2-sim --help'.\n", error.c_str());
    return 2;
  }
  if (opt.Help) {
    std::fputs(SimUsage().c_str(), stdout);
    return 0;
  }
  if (opt.Version) {
    std::fputs(VersionText("tarn2-sim").c_str(), stdout);
    return 0;
  }

  TMeterSim meter;
  std::vector<std::string> warnings;
  if (!SetUpMeter(opt, meter, error, warnings)) {
    Log(error);
    return 1;
  }
  for (const std::string& w : warnings) Log(w);
  if (!opt.SaveGoals.empty()) {
    try {
      WriteWholeFile(TextPath(opt.SaveGoals), DemoGoalsCsv());
    } catch (const EInOutError& e) {
      Log(e.what());
      return 1;
    }
  }
  if (!opt.Save.empty() && !WriteArchiveFile(opt.Save, meter.Info, meter.Archive(), error)) {
    Log(error);
    return 1;
  }
  if (!opt.Save.empty() || !opt.SaveGoals.empty()) return 0;
  if (opt.Log) meter.OnRequest = Log;

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  TPty pty;
  if (!pty.Open(error)) {
    Log(error);
    pty.Close();
    return 1;
  }
  std::printf("%s\n", pty.path.c_str());
  std::fflush(stdout);
  if (opt.Log)
    Log("serving " + std::to_string(meter.Archive().size()) + " results on " + pty.path + ", serial " +
        std::to_string(meter.Info.SerialNumber));

  TLineFaults line(opt.Seed);
  uint32_t replies = 0;
  auto unplugDue = [&] { return opt.UnplugAfter && replies >= *opt.UnplugAfter; };
  std::vector<uint8_t> buf(4096);
  while (!gStop && !unplugDue()) {
    // A streaming meter sends without end; once nobody reads the port for a
    // while it stops until asked again.
    if (meter.Streaming() && !opt.Silent) {
      const std::vector<uint8_t> bytes = meter.Stream(4096);
      if (!pty.WriteAll(bytes.data(), bytes.size())) meter.StopStreaming();
    }
    pollfd p{pty.master, POLLIN, 0};
    const int ready = poll(&p, 1, meter.Streaming() ? 0 : 200);
    if (ready < 0) {
      if (errno != EINTR) SleepMs(10);
      continue;
    }
    if (ready == 0) continue;
    if (!(p.revents & POLLIN)) {
      SleepMs(10);  // hang-up or error on the master: wait for a client
      continue;
    }
    const ssize_t n = read(pty.master, buf.data(), buf.size());
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      SleepMs(10);  // EIO while no client holds the port
      continue;
    }
    for (const TFrame& reply : meter.Feed(buf.data(), size_t(n))) {
      if (opt.Silent || gStop || unplugDue()) continue;
      bool sent = true;
      for (const auto& bytes : line.Carry(reply, opt.Line)) {
        if (opt.Cut) {
          size_t at = 0;
          for (size_t piece : line.Pieces(bytes.size())) {
            if (at > 0) std::this_thread::sleep_for(std::chrono::microseconds(line.PauseMicros()));
            sent = pty.WriteAll(bytes.data() + at, piece) && sent;
            at += piece;
          }
        } else {
          sent = pty.WriteAll(bytes.data(), bytes.size()) && sent;
        }
      }
      if (!sent && opt.Log) Log("reply type " + std::to_string(reply[3]) + " not taken by the port");
      ++replies;
    }
  }
  if (unplugDue()) {
    pty.Drain();
    if (opt.Log) Log("unplugged after " + std::to_string(replies) + " replies");
  }
  pty.Close();
  return 0;
}

// A simulated meter on a pseudo-terminal that fails at one reply, for
// tarn2ctl's side of the fault matrix: from reply AT on it stays silent, or
// it is pulled out when that reply is due (the port goes away and the
// program ends), or reply AT alone is cut short or sent as noise. Prints the
// port path and serves until SIGTERM.
//
//   fault_meter silent|unplug|cut|garbage AT [tarn2-sim options]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/MeterSim.h"
#include "sim/SimOptions.h"
#include "support/ReplyFault.h"

namespace {

volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Waits (up to a second) until the client has read the replies sent, so
// that they arrive before the port goes away.
void Drain(int slave) {
  for (int i = 0; i < 100; ++i) {
    int queued = 0;
    if (ioctl(slave, FIONREAD, &queued) != 0 || queued == 0) break;
    usleep(10000);
  }
  usleep(50000);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0 && !gStop) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarn2;
  using tarn2::test::TFaultKind;
  if (argc < 3) {
    std::fprintf(stderr, "usage: fault_meter silent|unplug|cut|garbage AT [tarn2-sim options]\n");
    return 2;
  }
  const std::string kindName = argv[1];
  const TFaultKind kind = kindName == "silent"   ? TFaultKind::Silent
                          : kindName == "unplug" ? TFaultKind::Unplug
                          : kindName == "cut"    ? TFaultKind::Cut
                                                 : TFaultKind::Garbage;
  const long at = std::strtol(argv[2], nullptr, 10);
  TSimOptions opt;
  TMeterSim meter;
  std::string error;
  std::vector<std::string> warnings;
  if (!ParseSimOptions(std::vector<std::string>(argv + 3, argv + argc), opt, error) ||
      !SetUpMeter(opt, meter, error, warnings)) {
    std::fprintf(stderr, "fault_meter: %s\n", error.c_str());
    return 2;
  }

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // The slave stays open here too, so that its raw settings outlive a client.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master)) return 1;
  const std::string path = ptsname(master);
  const int slave = open(path.c_str(), O_RDWR | O_NOCTTY);
  termios tio{};
  if (slave < 0 || tcgetattr(slave, &tio) != 0) return 1;
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);

  long replies = 0;
  bool unplugged = false;
  std::vector<uint8_t> buf(4096);
  while (!gStop && !unplugged) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0 || !(p.revents & POLLIN)) {
      if (p.revents & (POLLHUP | POLLERR)) usleep(10000);
      continue;
    }
    const ssize_t n = read(master, buf.data(), buf.size());
    if (n <= 0) {
      usleep(10000);  // no client holds the port
      continue;
    }
    for (const TFrame& reply : meter.Feed(buf.data(), size_t(n))) {
      const long i = replies++;
      if (i == at && kind == TFaultKind::Unplug) {
        Drain(slave);
        unplugged = true;
        break;
      }
      const bool spoils = kind == TFaultKind::Cut || kind == TFaultKind::Garbage;  // that one reply only
      if (i < at || (spoils && i > at)) {
        WriteAll(master, reply.data(), reply.size());
      } else if (spoils) {
        const std::vector<uint8_t> spoiled = test::SpoiledReply(kind, reply.data(), reply.size());
        WriteAll(master, spoiled.data(), spoiled.size());
      }
    }
  }
  close(slave);
  close(master);
  return 0;
}

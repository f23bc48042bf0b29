// The self-pipe pattern: the signal handler only writes the signal's number,
// and a socket notifier reads it on the user-interface thread.
#include "qt/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QObject>
#include <QSocketNotifier>
#include <chrono>
#include <csignal>
#include <thread>

namespace tarn2 {
namespace {

// End 1 is written by the handler, end 0 read on the user-interface thread; both are -1 until
// first created.
int signalPipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void OnSignal(int sig) {
  // Only a write, which may run inside a signal handler; each number listed fits in one byte.
  const char c = char(sig);
  (void)!::write(signalPipe[1], &c, 1);
}

}  // namespace

void CallOnTerminationRequest(QObject* owner, std::function<void(int)> onRequest) {
  // The pair is made once; if that fails, no handlers are installed and the signals keep their
  // previous handling.
  if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [onRequest = std::move(onRequest)] {
    char c = 0;
    if (::read(signalPipe[0], &c, 1) == 1) onRequest(int(c));
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART lets calls the signal interrupts resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "signal " + std::to_string(signal);
  }
}

// 128 plus the signal is the shell's status for a process that signal ended; _exit runs no
// destructors.
void EndProcessAfter(int seconds, int signal) {
  std::thread([seconds, signal] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    ::_exit(128 + signal);
  }).detach();
}

}  // namespace tarn2

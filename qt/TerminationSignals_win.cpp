// Windows: Ctrl+C, Ctrl+Break and the closing of the console window come
// to a handler on a thread of the system's; it queues the call to the
// user-interface thread. For a closing console the system ends the process
// when the handler returns, so the handler waits a little for the program
// to finish its own way.
#include <windows.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qt/TerminationSignals.h"

namespace tarn2 {
namespace {

struct TWatch {
  QPointer<QObject> owner;
  std::function<void(int)> onRequest;
};

std::mutex watchMutex;
std::vector<TWatch> watches;
bool installed = false;

BOOL WINAPI OnConsoleEvent(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT && type != CTRL_LOGOFF_EVENT &&
      type != CTRL_SHUTDOWN_EVENT)
    return FALSE;
  {
    const std::lock_guard lock(watchMutex);
    if (watches.empty()) return FALSE;
    // Ctrl+C is an interrupt; the others ask the program to end.
    const int sig = type == CTRL_C_EVENT ? SIGINT : SIGTERM;
    for (const TWatch& w : watches)
      if (w.owner)
        QMetaObject::invokeMethod(
            w.owner.data(), [call = w.onRequest, sig] { call(sig); }, Qt::QueuedConnection);
  }
  if (type == CTRL_CLOSE_EVENT) Sleep(3000);
  return TRUE;
}

}  // namespace

void CallOnTerminationRequest(QObject* owner, std::function<void(int)> onRequest) {
  const std::lock_guard lock(watchMutex);
  if (!installed) installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  watches.push_back({owner, std::move(onRequest)});
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT: return "Ctrl+C";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
  }
}

void EndProcessAfter(int seconds, int signal) {
  std::thread([seconds, signal] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::_Exit(128 + signal);
  }).detach();
}

}  // namespace tarn2

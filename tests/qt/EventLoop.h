#pragma once
// Runs the Qt event loop of a test until a condition holds or time is up.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace tarn2::test {

// True when the condition came true before the deadline.
template <class Pred>
bool RunUntil(Pred pred, int timeoutMs) {
  // A ticking timer keeps a waiting event loop from sleeping past the deadline.
  QTimer tick;
  tick.start(10);
  const QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

inline void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

}  // namespace tarn2::test

#pragma once
// Windows that run modally in a nested event loop, driven from tests.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>

namespace tarn2::test {

// Runs act once the window shows, and waits until it has closed again.
// False when it never showed or is still open after the time given.
inline bool WhileOpen(QWidget* window, const std::function<void()>& act, int timeoutMs = 10000) {
  bool acted = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (acted || !window->isVisible()) return;
    acted = true;
    act();
  });
  poll.start();
  QElapsedTimer t;
  t.start();
  while (!(acted && !window->isVisible()) && t.elapsed() < timeoutMs) QTest::qWait(5);
  return acted && !window->isVisible();
}

}  // namespace tarn2::test

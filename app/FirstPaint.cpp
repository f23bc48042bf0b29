/*
 * Runs a deferred step once, after a window's first paint or after a fallback delay, whichever
 * comes first; a helper owned by the window watches its paints and deletes itself after the step.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tarn2 {
namespace {

class TFirstPaintFilter : public QObject {
 public:
  TFirstPaintFilter(QWidget* window, int fallbackMs, std::function<void()> step)
      : QObject(window), window_(window), step_(std::move(step)) {
    window->installEventFilter(this);
    QTimer::singleShot(fallbackMs, this, [this] { Run(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Posted, so that the step runs once the painted window is on screen.
    if (watched == window_ && event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Run(); });
    return false;
  }

 private:
  // Paints and the timer can each call Run. The empty step_ makes every later call do nothing, and
  // it is cleared by hand because a moved-from std::function need not be empty.
  void Run() {
    if (!step_) return;
    window_->removeEventFilter(this);
    const std::function<void()> step = std::move(step_);
    step_ = nullptr;
    deleteLater();
    step();
  }

  QWidget* window_;
  std::function<void()> step_;
};

}  // namespace

void AfterFirstPaint(QWidget* window, int fallbackMs, std::function<void()> step) {
  new TFirstPaintFilter(window, fallbackMs, std::move(step));
}

}  // namespace tarn2

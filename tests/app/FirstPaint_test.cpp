// Start-up work that waits for the window's first paint: it runs after the
// paint, once, and also for a window that gets no paint; a window closed
// before then takes it along.
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>
#include <memory>

#include "FakeMeters.h"
#include "app/FirstPaint.h"

namespace tarn2::test {
namespace {

class TPaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(FirstPaint, StepRunsOnceAfterTheFirstPaint) {
  QWidget window;
  TPaintCounter counter;
  window.installEventFilter(&counter);
  int runs = 0, paintsBefore = -1;
  AfterFirstPaint(&window, 60000, [&] {
    paintsBefore = counter.paints;
    ++runs;
  });
  window.show();
  EXPECT_EQ(runs, 0);  // never inside show()
  ASSERT_TRUE(WaitFor([&] { return runs == 1; }, 5000));
  EXPECT_GE(paintsBefore, 1);
  window.update();
  Pump(100);
  EXPECT_EQ(runs, 1);
}

TEST(FirstPaint, StepRunsAfterTheBoundWithoutAPaint) {
  QWidget window;  // never shown
  int runs = 0;
  AfterFirstPaint(&window, 50, [&] { ++runs; });
  ASSERT_TRUE(WaitFor([&] { return runs == 1; }, 5000));
  Pump(100);
  EXPECT_EQ(runs, 1);
}

TEST(FirstPaint, AWindowGoneBeforeItsPaintTakesTheStepAlong) {
  int runs = 0;
  auto window = std::make_unique<QWidget>();
  AfterFirstPaint(window.get(), 50, [&] { ++runs; });
  window->show();
  window.reset();
  Pump(200);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace tarn2::test

// Where windows open: inside the screen's free area, whatever was saved.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "ui/ScreenPlace.h"

namespace tarn2 {
namespace {

TEST(ScreenPlace, RectanglesAreMovedAndShrunkAsLittleAsNeeded) {
  const QRect room(0, 24, 800, 576);  // a panel along the top
  struct TCase {
    const char* name;
    QRect outer, want;
  };
  const TCase cases[] = {
      {"inside stays", QRect(10, 40, 300, 200), QRect(10, 40, 300, 200)},
      {"under the panel moves down", QRect(1, 20, 300, 200), QRect(1, 24, 300, 200)},
      {"off the right moves left", QRect(700, 100, 300, 200), QRect(500, 100, 300, 200)},
      {"off the bottom moves up", QRect(0, 500, 300, 200), QRect(0, 400, 300, 200)},
      {"left of the screen moves right", QRect(-50, 100, 300, 200), QRect(0, 100, 300, 200)},
      {"too tall shrinks to the room", QRect(100, 20, 300, 800), QRect(100, 24, 300, 576)},
      {"larger both ways fills the room", QRect(1, 20, 1008, 786), room},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitIntoRoom(c.outer, room), c.want);
  }
}

// A dialog taller than the screen, before its frame is known: it is
// shrunk below its minimum and opens with its title bar and last line on
// the screen.
TEST(ScreenPlace, DialogTallerThanTheScreenOpensWhole) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog dialog;
  dialog.setMinimumSize(room.width() / 2, room.height());
  PlaceWhenShown(&dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_LT(dialog.height(), room.height());
  EXPECT_TRUE(room.contains(dialog.frameGeometry()));
}

}  // namespace
}  // namespace tarn2

#include "ui/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tarn2 {

namespace {
// A frame not yet known: the title bar and borders of common desktops.
constexpr int kTitleBar = 32, kBorder = 4;
}  // namespace

void PlaceOnScreen(QWidget* window, const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  QMargins frame(kBorder, kTitleBar, kBorder, kBorder);
  if (window->isVisible()) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  const QSize most(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom());
  const QSize wanted = window->size().boundedTo(most).expandedTo(window->minimumSize());
  if (wanted != window->size()) window->resize(wanted);
  QRect outer(QPoint(0, 0), wanted.grownBy(frame));
  outer.moveCenter(owner ? owner->frameGeometry().center() : room.center());
  outer.moveLeft(std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
  outer.moveTop(std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
  // move() places the frame's top left corner.
  window->move(outer.topLeft());
}

}  // namespace tarn2

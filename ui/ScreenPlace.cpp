#include "ui/ScreenPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tarn2 {

namespace {

// A frame not yet known: the title bar and borders of common desktops.
constexpr int kTitleBar = 32, kBorder = 4;

// The window's frame: as the window system reports it once known, else
// a usual one. A window shown but not yet framed reports none.
QMargins FrameOf(const QWidget* window) {
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
    const QMargins known = handle->frameMargins();
    if (!known.isNull()) return known;
  }
  return {kBorder, kTitleBar, kBorder, kBorder};
}

// The screen under the point, else the one nearest to it.
const QScreen* ScreenNear(const QPoint& at, const QScreen* fallback) {
  if (const QScreen* s = QGuiApplication::screenAt(at)) return s;
  const QScreen* best = fallback;
  qint64 bestDistance = -1;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->availableGeometry();
    const qint64 dx = std::max({g.left() - at.x(), 0, at.x() - g.right()});
    const qint64 dy = std::max({g.top() - at.y(), 0, at.y() - g.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (bestDistance < 0 || distance < bestDistance) best = s, bestDistance = distance;
  }
  return best;
}

class TPlaceWhenShown : public QObject {
 public:
  explicit TPlaceWhenShown(QWidget* window) : QObject(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      auto* window = static_cast<QWidget*>(watched);
      PlaceOnScreen(window, window->parentWidget());
    }
    return false;
  }
};

// Applies an outer rectangle found for the window inside room.
void Apply(QWidget* window, QRect outer, const QRect& room, const QMargins& frame) {
  const QSize most = room.size().shrunkBy(frame);
  // A minimum larger than the screen would push the window's edges out of it.
  const QSize least = window->minimumSize();
  if (least.width() > most.width() || least.height() > most.height())
    window->setMinimumSize(least.boundedTo(most.expandedTo(QSize(1, 1))));
  outer = FitIntoRoom(outer, room);
  const QSize inner = outer.size().shrunkBy(frame).expandedTo(window->minimumSize());
  if (inner != window->size()) window->resize(inner);
  // move() places the frame's top left corner.
  if (outer.topLeft() != window->pos()) window->move(outer.topLeft());
}

}  // namespace

QRect FitIntoRoom(QRect outer, const QRect& room) {
  outer.setSize(outer.size().boundedTo(room.size()));
  outer.moveLeft(std::clamp(outer.left(), room.left(), room.right() + 1 - outer.width()));
  outer.moveTop(std::clamp(outer.top(), room.top(), room.bottom() + 1 - outer.height()));
  return outer;
}

void FitOnScreen(QWidget* window) {
  // The window system places a maximised window itself.
  if (window->isMaximized() || window->isFullScreen()) return;
  const QMargins frame = FrameOf(window);
  const QRect outer(window->pos(), window->size().grownBy(frame));
  const QScreen* screen = ScreenNear(outer.center(), window->screen());
  if (!screen) return;
  Apply(window, outer, screen->availableGeometry(), frame);
}

QSize RoomOnScreen(const QWidget* window, const QPoint& at) {
  const QScreen* screen = ScreenNear(at, window->screen());
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  return screen->availableGeometry().size().shrunkBy(FrameOf(window));
}

void PlaceOnScreen(QWidget* window, const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QMargins frame = FrameOf(window);
  QRect outer(QPoint(0, 0), window->size().grownBy(frame));
  outer.moveCenter(owner ? owner->frameGeometry().center() : room.center());
  Apply(window, outer, room, frame);
}

void PlaceWhenShown(QWidget* window) { window->installEventFilter(new TPlaceWhenShown(window)); }

}  // namespace tarn2

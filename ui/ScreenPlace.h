#pragma once
// Where a window opens: wholly inside the part of the screen that panels
// leave free, so that no edge or button of it starts out of reach.
#include <QRect>

class QWidget;

namespace tarn2 {

// The outer rectangle (frame included) moved, and shrunk where it is larger
// than room, as little as needed to lie wholly inside room.
QRect FitIntoRoom(QRect outer, const QRect& room);

// Keeps a top-level window where it stands, shrunk and moved as little as
// needed to lie wholly inside the available area of the screen it opens on:
// the one under its centre, else the nearest. For saved and designed
// placements alike, before the window first shows. A minimum size larger
// than that area gives way to it. Before the frame is known, a usual title
// bar and border count.
void FitOnScreen(QWidget* window);

// The largest size inside its frame that the window may have on the screen
// under the point (the nearest screen when none is).
QSize RoomOnScreen(const QWidget* window, const QPoint& at);

// FitOnScreen for a window centred on its owner (the primary screen's
// available area without an owner).
void PlaceOnScreen(QWidget* window, const QWidget* owner);

// PlaceOnScreen at each showing of the window, once its layout has given
// it its size, centred on its parent (on the primary screen without one).
// For dialogs.
void PlaceWhenShown(QWidget* window);

}  // namespace tarn2

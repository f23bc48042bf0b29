#pragma once
// Where a window opens: wholly inside the part of the screen that panels
// leave free, so that no edge or button of it starts out of reach.
class QWidget;

namespace tarn2 {

// Shrinks a top-level window that would not fit the available area of its
// owner's screen (the primary screen without an owner), then centres it on
// the owner, moved as little as needed to lie wholly inside that area. Its
// frame counts: before the first showing, as a usual title bar and border.
void PlaceOnScreen(QWidget* window, const QWidget* owner);

}  // namespace tarn2

#pragma once
// Work the user need not wait for runs once a window has painted for the
// first time, so that it follows the window's showing instead of delaying it.
#include <functional>

class QWidget;

namespace tarn2 {

// Runs step from the event loop after the window's first paint, or after
// fallbackMs when the window gets no paint by then (shown fully covered).
void AfterFirstPaint(QWidget* window, int fallbackMs, std::function<void()> step);

}  // namespace tarn2

#pragma once
// Timers that end a quiet time after the last activity. Activity comes far
// more often than such a timer fires (a download brings a reply every few
// dozen microseconds), so its time is only noted, and the timer, when it
// fires, waits for what is left of the quiet time instead of being started
// again for each event.
#include <chrono>

namespace tarn2 {

using TActivityTime = std::chrono::steady_clock::time_point;

inline TActivityTime ActivityNow() { return std::chrono::steady_clock::now(); }

// Milliseconds of quietMs still to wait after the activity at since; 0 once
// they have passed.
inline int QuietLeftMs(TActivityTime since, int quietMs) {
  using namespace std::chrono;
  const auto quiet = duration_cast<milliseconds>(steady_clock::now() - since).count();
  return quiet < quietMs ? int(quietMs - quiet) : 0;
}

}  // namespace tarn2

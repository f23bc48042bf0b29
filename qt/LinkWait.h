#pragma once
// Waits for a link's exchange to end inside a nested event loop: the window
// and the tool stay responsive while a meter answers, and nothing polls.
#include <climits>
#include <functional>
#include <memory>

#include "device/SilenceWatch.h"
#include "device/Tarn2Base.h"

class QEventLoop;
class QTimer;

namespace tarn2 {

// How long a port may take to give the meter's identity when probed.
inline constexpr int kProbeTimeoutMs = 2000;

class TLinkWait {
 public:
  enum TEnd { Completed, Disconnected, TimedOut };
  // Total: the bound runs from the start of Wait. Silence: every other event
  // of the link, and every KeepAlive, starts the bound again.
  enum TBound { Total, Silence };

  // Hooks the link's completion events from now on, so an event raised
  // before Wait (inside the call that starts the exchange) is not lost.
  // The handler set before goes on receiving every event.
  TLinkWait(const std::shared_ptr<ITarn2>& link, TOperationType done, TBound bound = Total);
  // Gives the link its handler back, unless the link has gone or another
  // handler took the place of the hook meanwhile.
  ~TLinkWait();
  TLinkWait(const TLinkWait&) = delete;
  TLinkWait& operator=(const TLinkWait&) = delete;

  // Until the awaited event, the port's failure or the bound has passed;
  // at once when one of the first two came already.
  TEnd Wait(int timeoutMs);
  // Activity seen elsewhere, such as bytes on the line, during a Silence wait.
  void KeepAlive();
  // Waits in ticks of the silence rule: a read that gets no reply is asked
  // again, and the wait ends when the rule gives the meter up or boundMs has
  // passed. bytesSeen, when given, tells whether bytes came in a tick (and
  // forgets them).
  TEnd WaitRepeating(ITarn2& link, TSilenceWatch& watch, int boundMs = INT_MAX,
                     const std::function<bool()>& bytesSeen = {});

 private:
  struct TState;
  struct THook;
  std::weak_ptr<ITarn2> link_;
  TCmdCompleteEvent previous_;
  std::shared_ptr<TState> state_;
};

}  // namespace tarn2

#include "qt/LinkWait.h"
#include "qt/QuietTime.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace tarn2 {

// Shared with the hook: the hook may outlive the wait in a copy of the
// link's handler, and must then find the wait gone rather than dangle.
struct TLinkWait::TState {
  TOperationType done;
  TBound bound;
  std::optional<TEnd> end;
  QEventLoop* loop = nullptr;  // set while Wait runs
  // A silence bound counts from the last activity (see QuietTime.h).
  TActivityTime active;

  void Note(TOperationType op) {
    if (end) return;
    if (op == otDevDisconnected)
      end = Disconnected;
    else if (op == done)
      end = Completed;
    else {
      if (bound == Silence) active = ActivityNow();
      return;
    }
    if (loop) loop->quit();
  }
};

struct TLinkWait::THook {
  std::shared_ptr<TState> state;
  TCmdCompleteEvent previous;

  void operator()(TOperationType op) const {
    // Copies: the previous handler may drop the link, and this hook with it.
    const std::shared_ptr<TState> s = state;
    const TCmdCompleteEvent next = previous;
    s->Note(op);
    if (next) next(op);
  }
};

TLinkWait::TLinkWait(const std::shared_ptr<ITarn2>& link, TOperationType done, TBound bound)
    : link_(link), previous_(link->GetOnComplete()), state_(std::make_shared<TState>()) {
  state_->done = done;
  state_->bound = bound;
  link->SetOnComplete(THook{state_, previous_});
}

TLinkWait::~TLinkWait() {
  const std::shared_ptr<ITarn2> link = link_.lock();
  if (!link) return;
  const TCmdCompleteEvent current = link->GetOnComplete();
  const THook* hook = current.target<THook>();
  if (hook && hook->state == state_) link->SetOnComplete(previous_);
}

TLinkWait::TEnd TLinkWait::Wait(int timeoutMs) {
  if (!state_->end) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);  // a coarse one may fire early, only to be started again
    state_->active = ActivityNow();
    QObject::connect(&timer, &QTimer::timeout, &loop, [this, &timer, &loop, timeoutMs] {
      if (const int left = QuietLeftMs(state_->active, timeoutMs))
        timer.start(left);
      else
        loop.quit();
    });
    state_->loop = &loop;
    timer.start(timeoutMs);
    loop.exec();
    state_->loop = nullptr;
  }
  return state_->end.value_or(TimedOut);
}

TLinkWait::TEnd TLinkWait::WaitRepeating(ITarn2& link, TSilenceWatch& watch, int boundMs,
                                         const std::function<bool()>& bytesSeen) {
  int waited = 0;
  while (true) {
    const int step = std::min(TSilenceWatch::kTickMs, boundMs - waited);
    const TEnd end = Wait(step);
    waited += step;
    if (end != TimedOut || waited >= boundMs) return end;
    if (watch.Tick(link, bytesSeen && bytesSeen()) == TSilenceWatch::Failed) return TimedOut;
  }
}

void TLinkWait::KeepAlive() {
  if (state_->bound == Silence) state_->active = ActivityNow();
}

}  // namespace tarn2

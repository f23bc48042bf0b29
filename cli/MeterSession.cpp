#include "cli/MeterSession.h"

#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "qt/QtComPort.h"

#include <utility>

namespace tarn2::cli {

TMeterSession::TMeterSession(TLang lang, bool verbose)
    : lang_(lang), verbose_(verbose), link_(TTarn2Base::Create(std::make_unique<TQtComPort>())) {
  link_->SetLang(lang);
  // Bytes on the line put a repeat off for a while; events are progress.
  auto inner = link_->fComPort->OnRxBuf;
  link_->fComPort->OnRxBuf = [this, inner](const uint8_t* data, size_t size) {
    bytesSeen_ = true;
    inner(data, size);
  };
  link_->SetOnComplete([this](TOperationType) {
    watch_.Activity();
    lastEvent_ = std::chrono::steady_clock::now();
  });
}

void TMeterSession::Connect(const std::string& port) {
  TLinkWait wait(link_, otDevConnect);
  watch_.Activity();
  if (!link_->Connect(port)) throw TCliFailure{PortErrorText(*link_->LastPortError(), lang_)};
  Await(wait);
}

void TMeterSession::Run(void (ITarn2::*start)(), TOperationType done) {
  Run([&] { (static_cast<ITarn2&>(*link_).*start)(); }, done);
}

void TMeterSession::Run(const std::function<void()>& start, TOperationType done) {
  TLinkWait wait(link_, done);
  watch_.Activity();
  start();
  Await(wait);
}

// The silence rule ticks once the link has had no event for a tick's time.
// A download brings hundreds of events a second: rather than restart a timer
// for each, the time of the last one is noted, and a wait that ends early
// waits out the rest of the tick.
TLinkWait::TEnd TMeterSession::WaitInTicks(TLinkWait& wait) {
  using namespace std::chrono;
  for (;;) {
    const auto quiet = duration_cast<milliseconds>(steady_clock::now() - lastEvent_).count();
    if (quiet < TSilenceWatch::kTickMs) {
      const TLinkWait::TEnd end = wait.Wait(int(TSilenceWatch::kTickMs - quiet));
      if (end != TLinkWait::TimedOut) return end;
      continue;
    }
    lastEvent_ = steady_clock::now();  // the next tick counts from this one
    if (watch_.Tick(*link_, std::exchange(bytesSeen_, false)) == TSilenceWatch::Failed) return TLinkWait::TimedOut;
  }
}

void TMeterSession::Await(TLinkWait& wait) {
  bytesSeen_ = false;
  lastEvent_ = std::chrono::steady_clock::now();
  const TLinkWait::TEnd end = WaitInTicks(wait);
  if (verbose_) {
    const TLineStats st = link_->GetLineStats();
    PrintError(LineStatsText(st.SkippedBytes, st.AbandonedFrames, st.RefusedReplies, lang_));
  }
  if (end == TLinkWait::Disconnected) throw TCliFailure{msg::DeviceDisconnected[lang_]};
  if (end != TLinkWait::Completed) throw TCliFailure{msg::DeviceNotResponding[lang_]};
}

}  // namespace tarn2::cli

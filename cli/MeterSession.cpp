#include "cli/MeterSession.h"

#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "qt/SystemComPort.h"

#include <utility>

namespace tarn2::cli {

TMeterSession::TMeterSession(TLang lang, bool verbose)
    : lang_(lang), verbose_(verbose), link_(TTarn2Base::Create(MakeSystemComPort())) {
  link_->SetLang(lang);
  // Bytes on the line put a repeat off for a while; events are progress.
  auto inner = link_->ComPort().OnRxBuf;
  link_->ComPort().OnRxBuf = [this, inner](const uint8_t* data, size_t size) {
    bytesSeen_ = true;
    inner(data, size);
  };
  link_->SetOnComplete([this](TOperationType op) {
    watch_.Activity();
    if (onEvent_) onEvent_(op);
  });
}

void TMeterSession::Connect(const std::string& port) {
  TLinkWait wait(link_, otDevConnect, TLinkWait::Silence);
  watch_.Activity();
  if (!link_->Connect(port)) throw TCliFailure{PortErrorText(*link_->LastPortError(), lang_)};
  Await(wait);
}

void TMeterSession::Run(void (ITarn2::*start)(), TOperationType done) {
  Run([&] { (static_cast<ITarn2&>(*link_).*start)(); }, done);
}

void TMeterSession::Run(const std::function<void()>& start, TOperationType done) {
  TLinkWait wait(link_, done, TLinkWait::Silence);
  watch_.Activity();
  start();
  Await(wait);
}

void TMeterSession::Await(TLinkWait& wait) {
  bytesSeen_ = false;
  const TLinkWait::TEnd end =
      wait.WaitRepeating(*link_, watch_, INT_MAX, [this] { return std::exchange(bytesSeen_, false); });
  if (verbose_) {
    const TLineStats st = link_->GetLineStats();
    PrintError(LineStatsText(st.SkippedBytes, st.AbandonedFrames, st.RefusedReplies, lang_));
  }
  if (end == TLinkWait::Disconnected) {
    // The port's own account: a port that refused its set-up or vanished
    // before it was open is no meter that went away.
    const std::optional<TPortError>& why = link_->LastPortError();
    if (!why) throw TCliFailure{msg::DeviceDisconnected[lang_]};
    const std::u16string text = PortLostText(*why, lang_);
    // --verbose adds the system's words where the text leaves them out.
    if (verbose_ && !why->SystemText.empty() && text.find(FromUtf8(why->SystemText)) == std::u16string::npos)
      PrintError(std::string_view(why->SystemText));
    throw TCliFailure{text};
  }
  if (end != TLinkWait::Completed) throw TCliFailure{msg::DeviceNotResponding[lang_]};
}

}  // namespace tarn2::cli

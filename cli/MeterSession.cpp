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
  // The first failure of the port since the last connect: later ones (a
  // request written to the closed port) only follow from it.
  auto innerFailure = link_->ComPort().OnException;
  link_->ComPort().OnException = [this, innerFailure](const TPortError& error) {
    if (!portError_) portError_ = error;
    innerFailure(error);
  };
  link_->SetOnComplete([this](TOperationType op) {
    watch_.Activity();
    if (onEvent_) onEvent_(op);
  });
}

void TMeterSession::Connect(const std::string& port) {
  TLinkWait wait(link_, otDevConnect, TLinkWait::Silence);
  watch_.Activity();
  portError_.reset();
  if (!link_->Connect(port)) throw TCliFailure{PortErrorText(*link_->LastPortError(), lang_)};
  // Taken, but failed while being opened or set up: no meter went away, so
  // the port's own reason is told (a request sent on it fails after it).
  if (portError_) throw TCliFailure{PortLostText(*portError_, lang_)};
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
    // --verbose adds the system's words.
    if (verbose_ && portError_ && !portError_->SystemText.empty()) PrintError(std::string_view(portError_->SystemText));
    throw TCliFailure{msg::DeviceDisconnected[lang_]};
  }
  if (end != TLinkWait::Completed) throw TCliFailure{msg::DeviceNotResponding[lang_]};
}

}  // namespace tarn2::cli

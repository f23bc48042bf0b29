#include "cli/MeterSession.h"

#include "cli/CliOutput.h"
#include "base/Utf.h"
#include "qt/PortDiagnosis.h"
#include "qt/QtComPort.h"

namespace tarn2::cli {

TMeterSession::TMeterSession(TLang lang) : lang_(lang), link_(TTarn2Base::Create(std::make_unique<TQtComPort>())) {
  link_->SetLang(lang);
  // Every byte from the meter shows it is still there during an exchange;
  // the identity must come within its bound whatever the line carries.
  auto inner = link_->fComPort->OnRxBuf;
  link_->fComPort->OnRxBuf = [this, inner](const uint8_t* data, size_t size) {
    if (exchange_) exchange_->KeepAlive();
    inner(data, size);
  };
}

void TMeterSession::Connect(const std::string& port, int silenceMs) {
  TLinkWait wait(link_, otDevConnect, TLinkWait::Silence);
  if (!link_->Connect(port)) throw TCliFailure{PortFailureText(port, lang_)};
  Finish(wait.Wait(silenceMs));
}

void TMeterSession::Run(void (ITarn2::*start)(), TOperationType done, int silenceMs) {
  TLinkWait wait(link_, done, TLinkWait::Silence);
  (static_cast<ITarn2&>(*link_).*start)();
  exchange_ = &wait;
  const TLinkWait::TEnd end = wait.Wait(silenceMs);
  exchange_ = nullptr;
  Finish(end);
}

void TMeterSession::Finish(TLinkWait::TEnd end) {
  if (end == TLinkWait::Disconnected) throw TCliFailure{msg::DeviceDisconnected[lang_]};
  if (end != TLinkWait::Completed) throw TCliFailure{msg::DeviceNotResponding[lang_]};
}

}  // namespace tarn2::cli

#include "cli/MeterSession.h"

#include "cli/CliOutput.h"
#include "base/Utf.h"
#include "qt/PortDiagnosis.h"
#include "qt/QtComPort.h"

namespace tarn2::cli {

TMeterSession::TMeterSession(TLang lang) : lang_(lang), link_(TTarn2Base::Create(std::make_unique<TQtComPort>())) {
  link_->SetLang(lang);
  watchdog_.setSingleShot(true);
  QObject::connect(&watchdog_, &QTimer::timeout, &loop_, [this] { loop_.quit(); });
  link_->SetOnComplete([this](TOperationType op) {
    if (op == otDevDisconnected) {
      lost_ = true;
      loop_.quit();
    } else if (waitingFor_ && op == *waitingFor_) {
      done_ = true;
      loop_.quit();
    } else {
      watchdog_.start();
    }
  });
  // Every byte from the meter shows it is still there during an exchange;
  // the identity must come within its bound whatever the line carries.
  auto inner = link_->fComPort->OnRxBuf;
  link_->fComPort->OnRxBuf = [this, inner](const uint8_t* data, size_t size) {
    if (watchdog_.isActive() && waitingFor_ != otDevConnect) watchdog_.start();
    inner(data, size);
  };
}

TMeterSession::~TMeterSession() { link_->SetOnComplete(nullptr); }

void TMeterSession::Connect(const std::string& port, int silenceMs) {
  waitingFor_ = otDevConnect;
  done_ = lost_ = false;
  if (!link_->Connect(port)) throw TCliFailure{PortFailureText(port, lang_)};
  Wait(silenceMs);
}

void TMeterSession::Run(void (ITarn2::*start)(), TOperationType done, int silenceMs) {
  waitingFor_ = done;
  done_ = lost_ = false;
  (static_cast<ITarn2&>(*link_).*start)();
  Wait(silenceMs);
}

void TMeterSession::Wait(int silenceMs) {
  if (!done_ && !lost_) {
    watchdog_.start(silenceMs);
    loop_.exec();
    watchdog_.stop();
  }
  waitingFor_.reset();
  if (lost_) throw TCliFailure{msg::DeviceDisconnected[lang_]};
  if (!done_) throw TCliFailure{msg::DeviceNotResponding[lang_]};
}

}  // namespace tarn2::cli

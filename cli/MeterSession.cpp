#include "cli/MeterSession.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliOutput.h"
#include "i18n/Utf.h"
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
  // Every byte from the meter shows it is still there.
  auto inner = link_->fComPort->OnRxBuf;
  link_->fComPort->OnRxBuf = [this, inner](const uint8_t* data, size_t size) {
    if (watchdog_.isActive()) watchdog_.start();
    inner(data, size);
  };
}

TMeterSession::~TMeterSession() { link_->SetOnComplete(nullptr); }

void TMeterSession::Connect(const std::string& port, int silenceMs) {
  waitingFor_ = otDevConnect;
  done_ = lost_ = false;
  if (!link_->Connect(port)) throw TCliFailure{PortFailureText(port, lang_)};
  Wait(otDevConnect, silenceMs);
}

void TMeterSession::Run(void (ITarn2::*start)(), TOperationType done, int silenceMs) {
  waitingFor_ = done;
  done_ = lost_ = false;
  (static_cast<ITarn2&>(*link_).*start)();
  Wait(done, silenceMs);
}

void TMeterSession::Wait(TOperationType done, int silenceMs) {
  if (!done_ && !lost_) {
    watchdog_.start(silenceMs);
    loop_.exec();
    watchdog_.stop();
  }
  waitingFor_.reset();
  if (lost_) throw TCliFailure{msg::DeviceDisconnected[lang_]};
  if (!done_) throw TCliFailure{msg::DeviceNotResponding[lang_]};
  (void)done;
}

std::u16string PortFailureText(const std::string& port, TLang lang) {
  const std::string path = port.find('/') == std::string::npos ? "/dev/" + port : port;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return climsg::PortNotFound[lang] + FromUtf8(port);
  if (::access(path.c_str(), R_OK | W_OK) != 0) {
    const group* g = ::getgrgid(st.st_gid);
    const std::u16string groupName = g ? FromUtf8(g->gr_name) : FromUtf8(std::to_string(st.st_gid));
    return climsg::PortDenied[lang] + FromUtf8(port) + climsg::PortDeniedFix[lang] + groupName +
           climsg::PortDeniedFixEnd[lang];
  }
  return msg::PortBusy[lang];
}

}  // namespace tarn2::cli

#include "app/ConnectDownloads.h"

#include <QTimer>
#include <algorithm>

#include "app/FeedTexts.h"
#include "app/MainFormEnv.h"
#include "app/MeterSession.h"
#include "app/WindowLibrary.h"
#include "base/Utf.h"
#include "device/Tarn2Base.h"

namespace tarn2 {

TConnectDownloads::TConnectDownloads(const TWindowParts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  silence_ = new QTimer(this);
  silence_->setSingleShot(true);
  silence_->setInterval(kSilenceMs);
  connect(silence_, &QTimer::timeout, this, [this] { End(msg::OnConnectFailed[parts_.Lang()]); });
  // The window has taken its pick by then: it connects a meter plugged in
  // at once. Those a scan lists wait for TakeListed, since a scan goes on
  // probing ports after listing one.
  connect(parts_.session, &TMeterSession::DeviceAdded, this, [this](int index, bool pluggedIn) {
    if (pluggedIn) Listed(index);
  });
  connect(parts_.session, &TMeterSession::DeviceRemoved, this, [this] { Removed(); });
}

TConnectDownloads::~TConnectDownloads() {
  if (link_) {
    link_->SetOnComplete({});
    link_->Disconnect();
  }
}

void TConnectDownloads::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) queue_.clear();  // the one being read is finished
}

void TConnectDownloads::TakeListed() {
  for (size_t i = 0; i < parts_.session->Devices().size(); ++i) Listed(int(i));
}

void TConnectDownloads::Listed(int index) {
  const std::vector<TPortAssoc>& devices = parts_.session->Devices();
  // Without a library there is nowhere to read them into.
  if (!enabled_ || !parts_.library || parts_.library->File().empty() || index < 0 || size_t(index) >= devices.size())
    return;
  const std::string& port = devices[size_t(index)].Port;
  // The window's own meter downloads into the window.
  if (parts_.session->ConnectedIndex() == index || port == port_ ||
      std::find(queue_.begin(), queue_.end(), port) != queue_.end())
    return;
  queue_.push_back(port);
  if (!link_) Next();
}

// A meter pulled out while it waited goes from the queue; one being read
// ends by its port's failure.
void TConnectDownloads::Removed() {
  const std::vector<TPortAssoc>& devices = parts_.session->Devices();
  const auto listed = [&](const std::string& port) {
    return std::any_of(devices.begin(), devices.end(), [&](const TPortAssoc& d) { return d.Port == port; });
  };
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const std::string& p) { return !listed(p); }),
               queue_.end());
  if (link_ && !listed(port_)) End(msg::OnConnectFailed[parts_.Lang()]);
}

void TConnectDownloads::Next() {
  while (!link_ && !queue_.empty()) {
    port_ = queue_.front();
    queue_.pop_front();
    const std::vector<TPortAssoc>& devices = parts_.session->Devices();
    const auto it = std::find_if(devices.begin(), devices.end(), [&](const TPortAssoc& d) { return d.Port == port_; });
    // Gone meanwhile, or taken by the window.
    if (it == devices.end() || parts_.session->ConnectedIndex() == int(it - devices.begin())) {
      port_.clear();
      continue;
    }
    name_ = it->Name;
    link_ = TTarn2Base::Create(parts_.env->makePort());
    link_->SetLang(parts_.Lang());
    link_->SetOnComplete([this](TOperationType cmd) { OnComplete(cmd); });
    if (!link_->Connect(port_) || link_->LastPortError()) {
      End(msg::OnConnectFailed[parts_.Lang()]);
      continue;
    }
    parts_.SetStatus(name_ + msg::OnConnectReading[parts_.Lang()]);
    silence_->start();
  }
}

void TConnectDownloads::OnComplete(TOperationType cmd) {
  if (!link_) return;
  silence_->start();
  const TLang lang = parts_.Lang();
  switch (cmd) {
    case otDevConnect: link_->ReadData(); break;
    case otDevDisconnected:
      if (link_->LastPortError()) End(msg::OnConnectFailed[lang]);
      break;
    case otArchReadComplete: {
      if (link_->DownloadCutShort()) {
        End(msg::OnConnectFailed[lang]);
        break;
      }
      // Whole: into the library, as a download in the window goes.
      const std::vector<TArchResult>& results = link_->Store().Results();
      End(msg::OnConnectRead[lang] + FromAscii(std::to_string(results.size())) + u". " +
          RecordedText(parts_.library->Record(link_->DevInfo(), port_, results, lang), lang));
      break;
    }
    default: break;
  }
}

void TConnectDownloads::End(const std::u16string& status) {
  silence_->stop();
  if (link_) {
    link_->SetOnComplete({});
    // Disconnecting from inside the link's own event would pull it from
    // under its caller: it goes on the next turn.
    QTimer::singleShot(0, this, [link = link_] { link->Disconnect(); });
    link_.reset();
  }
  const std::u16string text = name_ + status;
  port_.clear();
  name_.clear();
  parts_.SetStatus(text);
  emit Finished(QString::fromStdU16String(text));
  QTimer::singleShot(0, this, [this] { Next(); });
}

}  // namespace tarn2

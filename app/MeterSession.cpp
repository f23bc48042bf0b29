#include "app/MeterSession.h"

#include <QTimer>
#include <algorithm>

#include "app/ResultDocument.h"

namespace tarn2 {

TMeterSession::TMeterSession(TEnv env, TResultDocument* document, QObject* parent)
    : QObject(parent), env_(std::move(env)), document_(document) {
  discovery_ = new TDeviceDiscovery(env_.discovery, this);
  discovery_->setObjectName(QStringLiteral("Discovery"));
  discovery_->ListedPorts = [this] {
    std::vector<std::string> ports;
    for (const TPortAssoc& a : devices_) ports.push_back(a.Port);
    return ports;
  };
  discovery_->OnPortChange = [this](const std::string& port, bool arrived) { OnPortChange(port, arrived); };
  replyTimer_ = new QTimer(this);
  replyTimer_->setObjectName(QStringLiteral("ReplyTimer"));
  replyTimer_->setSingleShot(true);
  replyTimer_->setInterval(TSilenceWatch::kTickMs);
  connect(replyTimer_, &QTimer::timeout, this, &TMeterSession::ReplyTimerTimer);
}

const std::shared_ptr<ITarn2>& TMeterSession::Link() const {
  static const std::shared_ptr<ITarn2> none;
  return document_ ? document_->Link() : none;
}

// Before the first look at the ports: no plug-in falls between the two.
void TMeterSession::Start() { discovery_->Start(); }

void TMeterSession::Scan() {
  devices_.clear();
  emit DevicesReset();
  const std::vector<std::string> ports = discovery_->EnumerateMeterPorts();
  scannedPorts_ = ports.size();
  silentPort_.clear();
  for (const std::string& port : ports) {
    // Titles follow the window's language; the meter list is read by the user.
    if (auto a = discovery_->Probe(port, env_.lang())) {
      devices_.push_back(*a);
      emit DeviceAdded(int(devices_.size()) - 1, false);
    } else if (silentPort_.empty()) {
      silentPort_ = port;
    }
  }
}

void TMeterSession::Retitle(TLang lang) {
  for (TPortAssoc& a : devices_) a.Name = DeviceTitleIn(a.Name, lang);
}

int TMeterSession::ConnectedIndex() const {
  if (connectedPort_.empty()) return -1;
  const auto it =
      std::find_if(devices_.begin(), devices_.end(), [&](const TPortAssoc& d) { return d.Port == connectedPort_; });
  return it == devices_.end() ? -1 : int(it - devices_.begin());
}

void TMeterSession::OnPortChange(const std::string& port, bool arrived) {
  if (arrived) {
    const auto a = discovery_->Probe(port, env_.lang());
    if (!a) {
      if (!downloading_) emit PortSilent(port);
      return;
    }
    // The meter may have been pulled out while it answered, after the port
    // poll had already seen it go: then it is not listed.
    const std::vector<std::string> present = discovery_->EnumerateMeterPorts();
    if (std::find(present.begin(), present.end(), port) == present.end()) return;
    devices_.push_back(*a);
    emit DeviceAdded(int(devices_.size()) - 1, true);
    return;
  }
  const auto it = std::find_if(devices_.begin(), devices_.end(), [&](const TPortAssoc& a) { return a.Port == port; });
  if (it != devices_.end()) {
    const int index = int(it - devices_.begin());
    devices_.erase(it);
    emit DeviceRemoved(index);
  }
  // The port of an unplugged meter is closed by then, so the link is matched
  // by the port it was connected to.
  if (!Link() || connectedPort_ != port) return;
  connectedPort_.clear();
  ++connectEpoch_;
  replyTimer_->stop();
  // A download cut short keeps what did arrive.
  const bool duringDownload = downloading_;
  whole_ = false;
  if (duringDownload) OnComplete(otArchReadComplete);
  emit MeterGone(duringDownload);
}

std::shared_ptr<ITarn2> TMeterSession::NewLink() {
  std::shared_ptr<ITarn2> link = TTarn2Base::Create(env_.discovery.makePort());
  link->SetLang(env_.lang());
  link->SetOnComplete([this](TOperationType cmd) { OnComplete(cmd); });
  return link;
}

void TMeterSession::Rewire() {
  if (!Link()) return;
  Link()->SetLang(env_.lang());
  Link()->SetOnComplete([this](TOperationType cmd) { OnComplete(cmd); });
}

std::optional<TPortError> TMeterSession::Connect(size_t index) {
  if (!Link() || index >= devices_.size()) return std::nullopt;
  const std::string port = devices_[index].Port;
  if (!Link()->Connect(port)) return Link()->LastPortError().value_or(TPortError(TPortFailure::Busy, port, {}));
  // Taken, but it failed while being set up: no meter can answer on it.
  if (const std::optional<TPortError>& failed = Link()->LastPortError()) return *failed;
  connectedPort_ = port;
  ++connectEpoch_;
  ExchangeStarted(false);
  return std::nullopt;
}

void TMeterSession::Forget() {
  connectedPort_.clear();
  ++connectEpoch_;
  replyTimer_->stop();
  downloading_ = false;
  whole_ = false;
}

// Every exchange is watched: a read whose reply is lost is asked again, a
// meter that stays silent is reported, and a stalled download keeps what
// did arrive.
void TMeterSession::ExchangeStarted(bool download) {
  downloading_ = downloading_ || download;
  silenceWatch_.Activity();
  replyTimer_->start();
}

void TMeterSession::Download() {
  if (!Link()) return;
  progress_ = {};
  heldBefore_ = Link()->Store().Results().size();
  whole_ = true;
  wholeDownload_.reset();
  ExchangeStarted(true);
  Link()->ReadData();
}

bool TMeterSession::CancelDownload() {
  if (!downloading_ || !Link()) return false;
  whole_ = false;
  // The link ends the download itself when it can, so that nothing arriving
  // later (a line full of noise) is still taken into it.
  if (!Link()->CancelDownload()) OnComplete(otArchReadComplete);
  return true;
}

std::optional<TMeterSession::TWholeDownload> TMeterSession::TakeWholeDownload() {
  std::optional<TWholeDownload> taken = std::move(wholeDownload_);
  wholeDownload_.reset();
  return taken;
}

void TMeterSession::ReplyTimerTimer() {
  if (!Link()) return;
  if (silenceWatch_.Tick(*Link()) != TSilenceWatch::Failed) {
    replyTimer_->start();
    return;
  }
  CancelDownload();
  downloading_ = false;
  emit NotResponding();
}

// The link's port is closed by now, and no later event of the link would
// tell. A device that went away is told by its port's removal (MeterGone),
// which comes a moment later: only when none came is the port's failure
// told instead, since the meter is still listed.
void TMeterSession::PortClosed(const TPortError& error) {
  if (error.Kind != TPortFailure::ClosedByDevice) {
    emit PortFailed(error);
    return;
  }
  QTimer::singleShot(kRemovalGraceMs, this, [this, error, epoch = connectEpoch_] {
    if (epoch == connectEpoch_ && !connectedPort_.empty()) emit PortFailed(error);
  });
}

void TMeterSession::OnComplete(TOperationType cmd) {
  // A port error ends nothing by itself: the watch reports the silence.
  if (cmd == otArchReadContinue || cmd == otDevConnect) {
    silenceWatch_.Activity();
    replyTimer_->start();
  } else if (cmd != otDevDisconnected) {
    replyTimer_->stop();
  }
  if (cmd == otDevDisconnected && !connectedPort_.empty() && Link() && Link()->LastPortError())
    PortClosed(*Link()->LastPortError());
  if (cmd == otArchReadContinue && Link()) progress_ = Link()->GetArchLoadProgress();
  if (cmd == otArchReadComplete) {
    // Taken before the duplicates go, which reorders the results.
    if (downloading_ && whole_ && Link() && !Link()->DownloadCutShort()) {
      const std::vector<TArchResult>& all = Link()->Store().Results();
      const size_t from = std::min(heldBefore_, all.size());
      wholeDownload_ = TWholeDownload{Link()->DevInfo(), connectedPort_,
                                      std::vector<TArchResult>(all.begin() + std::ptrdiff_t(from), all.end())};
    }
    whole_ = false;
    downloading_ = false;
    if (document_ && Link()) lastDownload_ = document_->DownloadEnded();
  }
  emit Completed(cmd);
}

}  // namespace tarn2

#include "app/DeviceDiscovery.h"

#include <QString>
#include <QTimer>
#include <algorithm>

#include "qt/LinkWait.h"
#include "qt/PortList.h"

using namespace tarn2;

namespace {
bool LessNoCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}

// The first port of `from` that is neither in `in` nor in `skip`; empty when none.
std::string FirstMissing(const std::vector<std::string>& from, const std::vector<std::string>& in,
                         const std::vector<std::string>& skip = {}) {
  for (const std::string& port : from)
    if (std::find(in.begin(), in.end(), port) == in.end() && std::find(skip.begin(), skip.end(), port) == skip.end())
      return port;
  return {};
}
}  // namespace

TDeviceDiscovery::TDeviceDiscovery(TEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {
  DevChangeTimer = new QTimer(this);
  DevChangeTimer->setObjectName(QStringLiteral("DevChangeTimer"));
  DevChangeTimer->setSingleShot(true);
  DevChangeTimer->setInterval(200);
  connect(DevChangeTimer, &QTimer::timeout, this, &TDeviceDiscovery::DevChangeTimerTimer);
}

void TDeviceDiscovery::Start() {
  if (env_.watchPorts && env_.watchPorts(this, [this] { OnDeviceChange(); })) return;
  // Without a watch the port list is polled every second; a change counts as
  // the platform's device-change message.
  auto* poll = new QTimer(this);
  poll->setObjectName(QStringLiteral("PortPollTimer"));
  connect(poll, &QTimer::timeout, this, [this] {
    std::vector<std::string> now = EnumerateMeterPorts();
    // A listed meter whose port is gone is looked at even when nothing
    // changed since the last poll: a port that went and came back between
    // two polls, with a probe in between, leaves no difference to see.
    if (now != polledPorts_ || ListedPortGone(now)) {
      polledPorts_ = std::move(now);
      OnDeviceChange();
    }
  });
  polledPorts_ = EnumerateMeterPorts();
  poll->start(1000);
}

bool TDeviceDiscovery::ListedPortGone(const std::vector<std::string>& present) const {
  return ListedPorts && !FirstMissing(ListedPorts(), present).empty();
}

std::vector<std::string> TDeviceDiscovery::EnumerateMeterPorts() const {
  return PresentMeterPorts(env_.listPorts(), env_.meterPorts);
}

std::optional<TPortAssoc> TDeviceDiscovery::Probe(const std::string& port, TLang lang) {
  probing_ = true;
  std::shared_ptr<ITarn2> link = TTarn2Base::Create(env_.makePort());
  link->SetLang(lang);
  std::optional<TPortAssoc> found;
  {
    TLinkWait wait(link, otDevConnect);
    if (link->Connect(port)) {
      // A lost identity reply is asked for again within the probe's bound.
      TSilenceWatch watch;
      wait.WaitRepeating(*link, watch, env_.probeTimeoutMs);
      if (link->GetDevVersion() != devUnknown)
        found = TPortAssoc{link->GetPortName(), link->GetDeviceTitle(), link->GetDevVersion()};
    }
  }
  link.reset();
  probing_ = false;
  // A device change that came during the wait is handled now, not inside it.
  if (changeDuringProbe_) {
    changeDuringProbe_ = false;
    DevChangeTimer->start();
  }
  return found;
}

void TDeviceDiscovery::OnDeviceChange() { DevChangeTimer->start(); }

void TDeviceDiscovery::DevChangeTimerTimer() {
  DevChangeTimer->stop();
  if (probing_) {
    changeDuringProbe_ = true;
    return;
  }
  // Several ports may have come and gone since the last look (a hub pulled
  // out): each is handled, once a look, so that a meter that gives no
  // identity is not probed over and over.
  std::vector<std::string> handled;
  for (;;) {
    const auto [change, port] = FindPortChange(handled);
    if (change == 0 || !OnPortChange) return;
    handled.push_back(port);
    OnPortChange(port, change == 1);
  }
}

std::pair<int, std::string> TDeviceDiscovery::FindPortChange(const std::vector<std::string>& skip) const {
  std::vector<std::string> present = EnumerateMeterPorts();
  std::vector<std::string> listed = ListedPorts ? ListedPorts() : std::vector<std::string>{};
  std::sort(present.begin(), present.end(), LessNoCase);
  std::sort(listed.begin(), listed.end(), LessNoCase);
  // By name, not by count: one port may go and another come between looks.
  if (std::string gone = FirstMissing(listed, present, skip); !gone.empty()) return {-1, gone};
  if (std::string came = FirstMissing(present, listed, skip); !came.empty()) return {1, came};
  return {0, {}};
}

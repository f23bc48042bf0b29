// The main window's device list: meters found at start-up and followed as
// they are plugged in and out, probed for their titles, and connected.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "app/General.h"
#include "i18n/Messages.h"
#include "qt/PortDiagnosis.h"
#include "qt/PortList.h"
#include "qt/UdevMonitor.h"

using namespace tarn2;

namespace {
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Entries change without changing the selection: the box selects the first
// entry added to an empty list, and another entry when the selected one goes.
void AddEntry(QComboBox* box, const QString& name) {
  const int selected = box->currentIndex();
  box->addItem(name);
  if (box->currentIndex() != selected) box->setCurrentIndex(selected);
}

void RemoveEntry(QComboBox* box, int index) {
  const int selected = box->currentIndex();
  box->removeItem(index);
  if (index == selected) box->setCurrentIndex(-1);
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}
}  // namespace

void TMainForm::Start() {
  // Hot-plug: the port list is polled every second; a change counts as the
  // platform's device-change message.
  auto* poll = new QTimer(this);
  poll->setObjectName(QStringLiteral("PortPollTimer"));
  connect(poll, &QTimer::timeout, this, [this] {
    std::vector<std::string> now = EnumerateMeterPorts();
    if (now != polledPorts_) {
      polledPorts_ = std::move(now);
      OnDeviceChange();
    }
  });
  polledPorts_ = EnumerateMeterPorts();
  poll->start(1000);
  new TUdevMonitor([this] { OnDeviceChange(); }, this);

  if (!env_.archiveFile.isEmpty()) {
    if (!OpenArchiveFile(env_.archiveFile)) return;
    CurrentFileName = env_.archiveFile;
  }
  ScanDevices();
}

std::vector<std::string> TMainForm::EnumerateMeterPorts() const {
  return PresentMeterPorts(env_.listPorts(), env_.meterPorts);
}

// Identifies the meter on a port with a short-lived link. A port that gives
// no identity within the bound counts as a failed probe.
std::optional<TPortAssoc> TMainForm::Probe(const std::string& port, bool inCurrentLanguage) {
  probing_ = true;
  auto link = TTarn2Base::Create(env_.makePort());
  if (inCurrentLanguage) link->SetLang(Config.Lang);
  std::optional<TPortAssoc> found;
  if (link->Connect(port)) {
    QEventLoop loop;
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [&] {
      // Answered, or the port failed and closed: no reason to wait on.
      if (link->GetDevVersion() != devUnknown || link->GetPortName() == "COM?") loop.quit();
    });
    QTimer::singleShot(env_.probeTimeoutMs, &loop, &QEventLoop::quit);
    check.start(5);
    loop.exec();
    if (link->GetDevVersion() != devUnknown)
      found = TPortAssoc{link->GetPortName(), link->GetDeviceTitle(), link->GetDevVersion()};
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

void TMainForm::ScanDevices() {
  DeviceList.clear();
  sDevSelectBox->clear();
  const std::vector<std::string> ports = EnumerateMeterPorts();
  for (const std::string& port : ports) {
    // Titles follow the window's language; the meter list is read by the user.
    if (auto a = Probe(port, true)) {
      DeviceList.push_back(*a);
      AddEntry(sDevSelectBox, Q(a->Name));
    }
  }
  if (!ports.empty() && !Config.isLoadTypeFile) {
    sDevSelectBox->setCurrentIndex(DeviceList.empty() ? -1 : 0);
    sDevSelectBoxChange();
    if (ports.size() > 1 && isVisible()) sDevSelectBox->showPopup();
  }
}

void TMainForm::OnDeviceChange() { DevChangeTimer->start(); }

void TMainForm::DevChangeTimerTimer() {
  DevChangeTimer->stop();
  if (probing_) {
    changeDuringProbe_ = true;
    return;
  }
  const auto [change, port] = FindPortChange();
  if (change == -1) UpdateDeviceList(port, false);
  if (change == 1) UpdateDeviceList(port, true);
}

std::pair<int, std::string> TMainForm::FindPortChange() {
  std::vector<std::string> present = EnumerateMeterPorts();
  std::vector<std::string> listed;
  for (const TPortAssoc& a : DeviceList) listed.push_back(a.Port);
  if (present.size() == listed.size()) return {0, {}};
  std::sort(present.begin(), present.end(), LessNoCase);
  std::sort(listed.begin(), listed.end(), LessNoCase);
  if (present.size() > listed.size()) {
    size_t i = 0;
    while (i < listed.size() && listed[i] == present[i]) ++i;
    return {1, present[i]};
  }
  size_t i = 0;
  while (i < present.size() && listed[i] == present[i]) ++i;
  return {-1, listed[i]};
}

void TMainForm::UpdateDeviceList(const std::string& port, bool arrived) {
  if (arrived) {
    const auto a = Probe(port, true);
    if (!a) return;
    DeviceList.push_back(*a);
    AddEntry(sDevSelectBox, Q(a->Name));
    if (sDevSelectBox->currentIndex() < 0 && !Config.isLoadTypeFile) {
      sDevSelectBox->setCurrentIndex(0);
      sDevSelectBoxChange();
    }
    if (DeviceList.size() > 1 && isVisible()) sDevSelectBox->showPopup();
    return;
  }
  const auto it = std::find_if(DeviceList.begin(), DeviceList.end(), [&](const TPortAssoc& a) { return a.Port == port; });
  if (it != DeviceList.end()) {
    const int index = int(it - DeviceList.begin());
    DeviceList.erase(it);
    RemoveEntry(sDevSelectBox, index);  // an entry above the selected one keeps the same meter selected
  }
  // The port of an unplugged meter is closed by then, so the link is matched
  // by the port it was connected to.
  if (DeviceLink && connectedPort_ == port) {
    connectedPort_.clear();
    ReplyTimer->stop();
    // A download cut short shows what did arrive.
    if (downloading_) CmdComplete(otArchReadComplete);
    SetStatus(msg::DeviceDisconnected[Config.Lang]);
    Config.isLoadTypeFile = true;
    sDevSelectBox->setCurrentIndex(-1);
    if (!DeviceList.empty() && isVisible()) sDevSelectBox->showPopup();
  }
}

void TMainForm::sDevSelectBoxChange() {
  const int index = sDevSelectBox->currentIndex();
  if (index < 0 || index >= int(DeviceList.size()) || sDevSelectBox->currentText().isEmpty()) return;
  const TPortAssoc a = DeviceList[size_t(index)];
  PrepareLink(a.Version);
  ShowProgressView();
  CurrentFileName.clear();
  SaveDialogFileName.clear();
  if (!DeviceLink) return;
  if (DeviceLink->Connect(a.Port)) {
    connectedPort_ = a.Port;
    ExchangeStarted(false);
  }
  else
    SetStatus(PortFailureText(a.Port, Config.Lang));
}

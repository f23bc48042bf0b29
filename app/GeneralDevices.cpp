// The main window's device list: meters found at start-up and followed as
// they are plugged in and out, probed for their titles, and connected.
#include <QComboBox>
#include <QTimer>
#include <algorithm>

#include "app/General.h"
#include "app/ResultDocument.h"
#include "app/ResultFilterBar.h"
#include "app/ResultsPane.h"
#include "editors/CalibrationEditors.h"
#include "i18n/Messages.h"
#include "base/Utf.h"
#include "qt/QtText.h"

using namespace tarn2;

namespace {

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
}  // namespace

// The meters are asked first. The hidden editors and the filter's fields are
// made once the scan has connected the meter, while its identity is on the
// way: nothing can ask for them before a meter is selected, and the first
// table after a download still finds them made.
void TMainForm::Start() {
  Discovery->Start();  // before the scan's look at the ports: no plug-in falls between
  if (env_.archiveFile.isEmpty() || OpenArchiveFile(env_.archiveFile)) ScanDevices();
  if (!Editors) CreateEditors();
  Results->FilterBar()->Build();
}

void TMainForm::ScanDevices() {
  DeviceList.clear();
  sDevSelectBox->clear();
  const std::vector<std::string> ports = Discovery->EnumerateMeterPorts();
  std::string silent;
  for (const std::string& port : ports) {
    // Titles follow the window's language; the meter list is read by the user.
    if (auto a = Discovery->Probe(port, Config.Lang)) {
      DeviceList.push_back(*a);
      AddEntry(sDevSelectBox, ToQString(a->Name));
    } else if (silent.empty()) {
      silent = port;
    }
  }
  if (!ports.empty() && !Config.isLoadTypeFile) {
    sDevSelectBox->setCurrentIndex(DeviceList.empty() ? -1 : 0);
    sDevSelectBoxChange();
    if (ports.size() > 1 && isVisible()) sDevSelectBox->showPopup();
  }
  // An empty list with "Ready." would say there is no meter at all.
  if (DeviceList.empty() && !silent.empty()) SetPortSilentStatus(silent);
}

void TMainForm::SetPortSilentStatus(const std::string& port) {
  SetStatus(msg::PortSilent[Config.Lang] + FromUtf8(port) + msg::PortSilentEnd[Config.Lang]);
}

void TMainForm::UpdateDeviceList(const std::string& port, bool arrived) {
  if (arrived) {
    const auto a = Discovery->Probe(port, Config.Lang);
    if (!a) {
      if (!downloading_) SetPortSilentStatus(port);
      return;
    }
    // The meter may have been pulled out while it answered, after the port
    // poll had already seen it go: then it is not listed.
    const std::vector<std::string> present = Discovery->EnumerateMeterPorts();
    if (std::find(present.begin(), present.end(), port) == present.end()) return;
    DeviceList.push_back(*a);
    AddEntry(sDevSelectBox, ToQString(a->Name));
    if (sDevSelectBox->currentIndex() < 0 && !Config.isLoadTypeFile) {
      sDevSelectBox->setCurrentIndex(0);
      sDevSelectBoxChange();
    }
    if (DeviceList.size() > 1 && isVisible()) sDevSelectBox->showPopup();
    return;
  }
  const auto it =
      std::find_if(DeviceList.begin(), DeviceList.end(), [&](const TPortAssoc& a) { return a.Port == port; });
  if (it != DeviceList.end()) {
    const int index = int(it - DeviceList.begin());
    DeviceList.erase(it);
    RemoveEntry(sDevSelectBox, index);  // an entry above the selected one keeps the same meter selected
  }
  // The port of an unplugged meter is closed by then, so the link is matched
  // by the port it was connected to.
  if (DeviceLink() && connectedPort_ == port) {
    if (Editors) Editors->MeterGone();
    connectedPort_.clear();
    ReplyTimer->stop();
    // A download cut short shows what did arrive, and says it is incomplete.
    if (downloading_) {
      CmdComplete(otArchReadComplete);
      SetIncompleteStatus(msg::DisconnectedIncomplete);
    } else {
      SetStatus(msg::DeviceDisconnected[Config.Lang]);
    }
    Config.isLoadTypeFile = true;
    sDevSelectBox->setCurrentIndex(-1);
    if (!DeviceList.empty() && isVisible()) sDevSelectBox->showPopup();
  }
}

void TMainForm::sDevSelectBoxChange() {
  const int index = sDevSelectBox->currentIndex();
  if (index < 0 || index >= int(DeviceList.size()) || sDevSelectBox->currentText().isEmpty()) return;
  const TPortAssoc a = DeviceList[size_t(index)];
  if (!PrepareLink(a.Version)) {
    // Cancelled: the pick is undone, and the meter held before stays selected.
    const auto held = std::find_if(DeviceList.begin(), DeviceList.end(),
                                   [&](const TPortAssoc& d) { return d.Port == connectedPort_; });
    sDevSelectBox->setCurrentIndex(connectedPort_.empty() || held == DeviceList.end() ? -1
                                                                                      : int(held - DeviceList.begin()));
    return;
  }
  ShowProgressView();
  Document->ForgetFile();
  if (!DeviceLink()) return;
  if (DeviceLink()->Connect(a.Port)) {
    connectedPort_ = a.Port;
    ExchangeStarted(false);
  } else {
    const std::optional<TPortError> why = DeviceLink()->LastPortError();
    SetStatus(PortErrorText(why.value_or(TPortError(TPortFailure::Busy, a.Port, {})), Config.Lang));
  }
}

// A link object in the window's language, reporting to CmdComplete.
std::shared_ptr<ITarn2> TMainForm::NewLink() {
  std::shared_ptr<ITarn2> link = TTarn2Base::Create(env_.makePort());
  link->SetLang(Config.Lang);
  link->SetOnComplete([this](TOperationType cmd) { CmdComplete(cmd); });
  return link;
}

// A meter picked: its results join those held (merge), or a new link object
// takes its place.
bool TMainForm::PrepareLink(TDevVersion generation) {
  const bool merge = AskMerge();
  if (!merge && !KeepOrSaveChanges()) return false;
  Config.isLoadTypeFile = merge;
  if (merge) return true;
  if (generation == dev2) {
    AdoptLink(NewLink());
  } else if (DeviceLink()) {
    DeviceLink()->SetLang(Config.Lang);
    DeviceLink()->SetOnComplete([this](TOperationType cmd) { CmdComplete(cmd); });
  }
  return true;
}

// The main window's device list: meters found at start-up and followed as
// they are plugged in and out, probed for their titles, and connected.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTimer>
#include <algorithm>

#include "app/General.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultFilterBar.h"
#include "app/ResultsPane.h"
#include "app/WindowSettings.h"
#include "editors/CalibrationEditors.h"
#include "base/Utf.h"
#include "i18n/Messages.h"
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

// An open list is laid out afresh: one left open keeps the height of the
// entries it had, and shows a blank row for each that went.
void OpenList(QComboBox* box) {
  if (box->view()->isVisible()) box->hidePopup();
  if (box->count() > 0) box->showPopup();
}

void RemoveEntry(QComboBox* box, int index) {
  const int selected = box->currentIndex();
  box->removeItem(index);
  if (index == selected) box->setCurrentIndex(-1);
  if (box->view()->isVisible()) OpenList(box);
}
}  // namespace

// The meters are asked first. The hidden editors and the filter's fields are
// made once the scan has connected the meter, while its identity is on the
// way: nothing can ask for them before a meter is selected, and the first
// table after a download still finds them made.
void TMainForm::Start() {
  Session->Start();
  if (env_.archiveFile.isEmpty() || OpenArchiveFile(env_.archiveFile)) ScanDevices();
  if (!Editors) CreateEditors();
  Results->FilterBar()->Build();
}

void TMainForm::ScanDevices() {
  Session->Scan();
  if (Session->ScannedPorts() > 0 && !Settings->isLoadTypeFile) {
    sDevSelectBox->setCurrentIndex(Session->Devices().empty() ? -1 : 0);
    sDevSelectBoxChange();
    if (Session->ScannedPorts() > 1 && isVisible()) sDevSelectBox->showPopup();
  }
  // An empty list with "Ready." would say there is no meter at all.
  if (Session->Devices().empty() && !Session->SilentPort().empty()) SetPortSilentStatus(Session->SilentPort());
}

void TMainForm::SetPortSilentStatus(const std::string& port) {
  SetStatus(msg::PortSilent[Config.Lang] + FromUtf8(port) + msg::PortSilentEnd[Config.Lang]);
}

void TMainForm::DeviceAdded(int index, bool pluggedIn) {
  AddEntry(sDevSelectBox, ToQString(Session->Devices()[size_t(index)].Name));
  if (!pluggedIn) return;  // the scan decides for all it found
  if (sDevSelectBox->currentIndex() < 0 && !Settings->isLoadTypeFile) {
    sDevSelectBox->setCurrentIndex(0);
    sDevSelectBoxChange();
  }
  if (Session->Devices().size() > 1 && isVisible()) OpenList(sDevSelectBox);
}

// An entry above the selected one keeps the same meter selected.
void TMainForm::DeviceRemoved(int index) { RemoveEntry(sDevSelectBox, index); }

void TMainForm::MeterGone(bool duringDownload) {
  if (Editors) Editors->MeterGone();
  // A download cut short shows what did arrive, and says it is incomplete.
  if (duringDownload)
    SetIncompleteStatus(msg::DisconnectedIncomplete);
  else
    SetStatus(msg::DeviceDisconnected[Config.Lang]);
  Settings->isLoadTypeFile = true;
  sDevSelectBox->setCurrentIndex(-1);
  UpdateTitle();  // the meter's name goes with it
  if (!Session->Devices().empty() && isVisible()) OpenList(sDevSelectBox);
}

void TMainForm::sDevSelectBoxChange() {
  const int index = sDevSelectBox->currentIndex();
  if (index < 0 || index >= int(Session->Devices().size()) || sDevSelectBox->currentText().isEmpty()) return;
  if (!PrepareLink(Session->Devices()[size_t(index)].Version)) {
    // Cancelled: the pick is undone, and the meter held before stays selected.
    sDevSelectBox->setCurrentIndex(Session->ConnectedIndex());
    return;
  }
  ShowProgressView();
  Document->ForgetFile();
  if (!DeviceLink()) return;
  if (const std::optional<TPortError> why = Session->Connect(size_t(index)))
    SetStatus(PortErrorText(*why, Config.Lang));
}

// A meter picked: its results join those held (merge), or a new link object
// takes its place.
bool TMainForm::PrepareLink(TDevVersion generation) {
  const bool merge = AskMerge();
  if (!merge && !KeepOrSaveChanges()) return false;
  Settings->isLoadTypeFile = merge;
  if (merge) return true;
  if (generation == dev2)
    AdoptLink(Session->NewLink());
  else
    Session->Rewire();
  return true;
}

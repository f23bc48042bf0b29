#include "app/MeterCommands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>

#include "app/FileCommands.h"
#include "app/MainFormEnv.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowLibrary.h"
#include "app/WindowSettings.h"
#include "base/Utf.h"
#include "editors/CalibrationEditors.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/StringGridView.h"

namespace tarn2 {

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

// The list opens by itself only under the user's eyes: never over a box
// that waits for an answer, an editor or another window of the program,
// where it would cover the tool bar and take the next click.
bool MayOpenList(const QWidget* window) {
  return window->isVisible() && !window->isMinimized() && !QApplication::activeModalWidget() &&
         !QApplication::activePopupWidget() && (!QApplication::activeWindow() || QApplication::activeWindow() == window);
}

void RemoveEntry(QComboBox* box, int index) {
  const int selected = box->currentIndex();
  box->removeItem(index);
  if (index == selected) box->setCurrentIndex(-1);
  if (box->view()->isVisible()) OpenList(box);
}

}  // namespace

TMeterCommands::TMeterCommands(const TWindowParts& parts, TFileCommands& files, QObject* parent)
    : QObject(parent), parts_(parts), files_(files) {
  TMeterSession* session = parts_.session;
  connect(session, &TMeterSession::DevicesReset, parts_.deviceBox, &QComboBox::clear);
  connect(session, &TMeterSession::DeviceAdded, this, &TMeterCommands::DeviceAdded);
  connect(session, &TMeterSession::DeviceRemoved, this, &TMeterCommands::DeviceRemoved);
  connect(session, &TMeterSession::MeterGone, this, &TMeterCommands::MeterGone);
  connect(session, &TMeterSession::NotResponding, this, &TMeterCommands::NotResponding);
  connect(session, &TMeterSession::PortSilent, this, &TMeterCommands::SetPortSilentStatus);
  connect(session, &TMeterSession::PortFailed, this,
          [this](const TPortError& error) { parts_.SetStatus(PortLostText(error, parts_.Lang())); });
  connect(session, &TMeterSession::Completed, this, &TMeterCommands::CmdComplete);
  connect(parts_.panels, &TStatusPanels::CancelClicked, this, &TMeterCommands::CancelDownload);
  connect(parts_.deviceBox, QOverload<int>::of(&QComboBox::activated), this, [this] { sDevSelectBoxChange(); });
}

void TMeterCommands::CreateEditors() {
  if (editors_) return;
  TCalibrationEnv env;
  env.dialogs = parts_.env->dialogs;
  env.translateSink = parts_.env->translateSink;
  env.dataFolder = parts_.settings->DataFolder();
  env.link = [this] { return parts_.Link(); };
  env.lang = [this] { return parts_.Lang(); };
  env.setStatus = [this](const std::u16string& text) { parts_.SetStatus(text); };
  env.exchangeStarted = [this] { parts_.session->ExchangeStarted(false); };
  editors_ = new TCalibrationEditors(std::move(env), parts_.window);
}

// --- the meter list -------------------------------------------------------------

void TMeterCommands::ScanDevices() {
  TMeterSession* session = parts_.session;
  session->Scan();
  if (session->ScannedPorts() > 0 && !parts_.settings->isLoadTypeFile) {
    parts_.deviceBox->setCurrentIndex(session->Devices().empty() ? -1 : 0);
    sDevSelectBoxChange();
    if (session->ScannedPorts() > 1 && MayOpenList(parts_.window)) parts_.deviceBox->showPopup();
  }
  // An empty list with "Ready." would say there is no meter at all.
  if (session->Devices().empty() && !session->SilentPort().empty()) SetPortSilentStatus(session->SilentPort());
}

void TMeterCommands::SetPortSilentStatus(const std::string& port) {
  parts_.SetStatus(msg::PortSilent[parts_.Lang()] + FromUtf8(port) + msg::PortSilentEnd[parts_.Lang()]);
  SetPortStatus(port);
}

void TMeterCommands::SetPortStatus(const std::string& port) {
  statusPort_ = port;
  statusPortText_ = parts_.panels->Status();
}

// A text about a port (silent, disconnected) is out of date once a meter
// answers there; one the user has since been shown something else over stays.
void TMeterCommands::PortChanged(const std::string& port) {
  if (statusPort_ != port) return;
  if (parts_.panels->Status() == statusPortText_) parts_.SetStatus(msg::Ready[parts_.Lang()]);
  statusPort_.clear();
}

void TMeterCommands::DeviceAdded(int index, bool pluggedIn) {
  QComboBox* box = parts_.deviceBox;
  const TPortAssoc& added = parts_.session->Devices()[size_t(index)];
  AddEntry(box, ToQString(added.Name));
  if (!pluggedIn) return;  // the scan decides for all it found
  PortChanged(added.Port);
  if (TakeBack(index)) return;
  if (box->currentIndex() < 0 && !parts_.settings->isLoadTypeFile) {
    box->setCurrentIndex(0);
    sDevSelectBoxChange();
  }
  if (parts_.session->Devices().size() > 1 && MayOpenList(parts_.window)) OpenList(box);
}

// The meter whose results are held is plugged back in: it is selected and
// connected again, without a download, as though it had never gone.
bool TMeterCommands::TakeBack(int index) {
  if (!gone_ || parts_.Link().get() != gone_->link || parts_.session->ConnectedIndex() >= 0 ||
      parts_.deviceBox->currentIndex() >= 0)
    return false;
  const TPortAssoc& back = parts_.session->Devices()[size_t(index)];
  if (back.Name != gone_->name) return false;
  const bool loadTypeFile = gone_->loadTypeFile;
  gone_.reset();
  parts_.deviceBox->setCurrentIndex(index);
  if (const std::optional<TPortError> why = parts_.session->Connect(size_t(index))) {
    parts_.deviceBox->setCurrentIndex(-1);
    parts_.SetStatus(PortErrorText(*why, parts_.Lang()));
    return true;
  }
  parts_.settings->isLoadTypeFile = loadTypeFile;
  connectedPort_ = back.Port;
  takingBack_ = true;
  return true;
}

// An entry above the selected one keeps the same meter selected.
void TMeterCommands::DeviceRemoved(int index) { RemoveEntry(parts_.deviceBox, index); }

void TMeterCommands::MeterGone(bool duringDownload) {
  if (editors_) editors_->MeterGone();
  // Known again by its title when it comes back, while its link holds the results.
  if (const std::shared_ptr<ITarn2>& link = parts_.Link())
    gone_ = TGoneMeter{link.get(), link->GetDeviceTitle(), connectedPort_, parts_.settings->isLoadTypeFile};
  takingBack_ = false;
  // A download cut short shows what did arrive, and says it is incomplete.
  if (duringDownload)
    SetIncompleteStatus(msg::DisconnectedIncomplete);
  else
    parts_.SetStatus(msg::DeviceDisconnected[parts_.Lang()]);
  if (gone_) SetPortStatus(gone_->port);
  parts_.settings->isLoadTypeFile = true;
  parts_.deviceBox->setCurrentIndex(-1);
  parts_.UpdateTitle();  // the meter's name goes with it
  if (!parts_.session->Devices().empty() && MayOpenList(parts_.window)) OpenList(parts_.deviceBox);
}

void TMeterCommands::sDevSelectBoxChange() {
  QComboBox* box = parts_.deviceBox;
  TMeterSession* session = parts_.session;
  const int index = box->currentIndex();
  if (index < 0 || index >= int(session->Devices().size()) || box->currentText().isEmpty()) return;
  if (!PrepareLink(session->Devices()[size_t(index)].Version)) {
    // Cancelled: the pick is undone, and the meter held before stays selected.
    box->setCurrentIndex(session->ConnectedIndex());
    return;
  }
  gone_.reset();
  takingBack_ = false;
  parts_.ShowProgressView();
  parts_.document->ForgetFile();
  if (!parts_.Link()) return;
  connectedPort_ = session->Devices()[size_t(index)].Port;
  if (const std::optional<TPortError> why = session->Connect(size_t(index)))
    parts_.SetStatus(PortErrorText(*why, parts_.Lang()));
}

// The merge question, asked only while results are held: Yes keeps them,
// No replaces them, Cancel (Escape too) leaves the pick undone.
TChoice TMeterCommands::AskMerge() {
  if (!parts_.document->Held()) return TChoice::No;
  return parts_.Dialogs().YesNoCancel(parts_.window, ToQString(msg::MergeQuestion[parts_.Lang()]));
}

// A meter picked: its results join those held (merge), or a new link object
// takes its place.
bool TMeterCommands::PrepareLink(TDevVersion generation) {
  const TChoice choice = AskMerge();
  if (choice == TChoice::Cancel) return false;
  const bool merge = choice == TChoice::Yes;
  if (!merge && !files_.KeepOrSaveChanges()) return false;
  parts_.settings->isLoadTypeFile = merge;
  if (merge) return true;
  if (generation == dev2) {
    // A new link replaces the results held, with their changes and deletions.
    parts_.document->Adopt(parts_.session->NewLink());
    parts_.session->Forget();
  } else {
    parts_.session->Rewire();
  }
  return true;
}

// --- exchanges ------------------------------------------------------------------

void TMeterCommands::Read() {
  if (!parts_.MeterSelected()) return;
  takingBack_ = false;
  if (parts_.results->isHidden())
    parts_.ShowProgressView();
  else
    parts_.KeepTableDuringDownload();
  parts_.document->ForgetUndo();  // the download reorders the results
  parts_.panels->ShowDownloadProgress();
  parts_.SetStatus(msg::ArchiveReading[parts_.Lang()]);
  parts_.session->Download();
}

void TMeterCommands::Clock() {
  if (!parts_.MeterSelected()) return;
  parts_.session->ExchangeStarted(false);
  parts_.Link()->SynchronyzeClock();
}

void TMeterCommands::MatNames() {
  if (!parts_.MeterSelected()) return;
  parts_.session->ExchangeStarted(false);
  parts_.Link()->ReadMatNames();
}

void TMeterCommands::MatCoeffs() {
  if (!parts_.MeterSelected()) return;
  parts_.session->ExchangeStarted(false);
  parts_.Link()->ReadMatCoeffs();
}

void TMeterCommands::CancelDownload() {
  if (parts_.session->CancelDownload()) SetIncompleteStatus(msg::ReadingCancelled);
}

// "Reading cancelled, the archive is incomplete: 120 of 500 results."
void TMeterCommands::SetIncompleteStatus(const TTextPair& why) {
  const TLang lang = parts_.Lang();
  const TArchLoadProgress& progress = parts_.session->Progress();
  std::u16string text = why[lang];
  text += FromAscii(std::to_string(progress.Current));
  // Before the meter's count arrives there is no whole to name.
  if (progress.Total > 0) text += msg::CountOf[lang] + FromAscii(std::to_string(progress.Total));
  text += msg::ResultsWord[lang];
  parts_.SetStatus(text);
}

// The session has stopped the download of a meter that stays silent, with
// what did arrive.
void TMeterCommands::NotResponding() {
  if (editors_) editors_->ExchangeFailed();
  parts_.SetStatus(msg::DeviceNotResponding[parts_.Lang()]);
}

void TMeterCommands::CmdComplete(TOperationType CMD) {
  if (CMD == otArchReadComplete) parts_.panels->StopProgress();
  if (editors_ && editors_->CmdComplete(CMD)) return;  // editors opened, writes checked
  const TLang lang = parts_.Lang();
  switch (CMD) {
    case otDevConnect:
      parts_.UpdateTitle();  // the meter's identity has arrived
      // A meter taken back keeps the results shown; Read downloads anew.
      if (takingBack_) {
        parts_.SetStatus(msg::MeterConnectedAgain[lang]);
        break;
      }
      Read();
      break;
    case otArchReadContinue:
      parts_.panels->SetProgress(parts_.session->Progress().Current, parts_.session->Progress().Total);
      break;
    case otArchReadComplete: DownloadEnded(); break;
    case otNamesWrite: parts_.SetStatus(msg::NamesWritten[lang]); break;
    case otClockWrite: parts_.SetStatus(msg::ClockSynced[lang]); break;
    case otResultDelete: parts_.SetStatus(msg::ResultsRemoved[lang]); break;
    case otNamesRead:
    case otCoeffsRead:
    case otCoeffsWrite:
    case otDevDisconnected: break;
  }
}

void TMeterCommands::DownloadEnded() {
  const TLang lang = parts_.Lang();
  const TArchDupStat& st = parts_.session->LastDownload();
  std::u16string status = StatLine(msg::ArchiveReaded, st.Duplicates, st.Uniquie, st.New, lang) + u" ";
  if (parts_.Link()->DownloadCutShort()) status += msg::DownloadCutShort[lang];
  parts_.SetStatus(status);
  parts_.ShowTableView();
  TResultsPane* results = parts_.results;
  results->TabControlTableChange();
  // The box shows and edits the first row of the tab on screen, highlighted.
  results->SelectRow(results->Grid()->FixedRows());
  results->FitColumns();
  parts_.UpdateTitle();
  RecordInLibrary(status);
}

// A whole download goes into the results library too, once its table is on
// screen; a part of one waits there for the meter to be read whole.
void TMeterCommands::RecordInLibrary(std::u16string status) {
  const std::optional<TMeterSession::TWholeDownload> whole = parts_.session->TakeWholeDownload();
  if (!whole || !parts_.library || parts_.library->File().empty()) return;
  const TLang lang = parts_.Lang();
  status += RecordedText(parts_.library->Record(whole->identity, whole->port, whole->results, lang), lang);
  if (const std::u16string note = parts_.library->TakeNote(lang); !note.empty()) status += u" " + note;
  parts_.SetStatus(status);
}

// The meters in the list are titled as the window's title is.
void TMeterCommands::Retitle(TLang lang) {
  if (parts_.Link()) parts_.Link()->SetLang(lang);
  TMeterSession* session = parts_.session;
  session->Retitle(lang);
  for (size_t i = 0; i < session->Devices().size() && int(i) < parts_.deviceBox->count(); ++i)
    parts_.deviceBox->setItemText(int(i), ToQString(session->Devices()[i].Name));
}

void TMeterCommands::SetEditorsLanguage(TLang lang) {
  if (editors_) editors_->SetLanguage(lang);
}

}  // namespace tarn2

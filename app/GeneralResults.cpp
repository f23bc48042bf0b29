// The main window's results view: completion events, the table's tabs and
// rows, the comment box, downloads, the clock, deletion and copying.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/General.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "archive/GridText.h"
#include "base/Utf.h"
#include "editors/CalibrationEditors.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/StringGridView.h"

using namespace tarn2;

// The session has stopped the download of a meter that stays silent, with
// what did arrive.
void TMainForm::NotResponding() {
  if (Editors) Editors->ExchangeFailed();
  SetStatus(msg::DeviceNotResponding[Config.Lang]);
}

// The link's events, once the session has taken its part: the end of a
// download is in the document by then.
void TMainForm::CmdComplete(TOperationType CMD) {
  if (CMD == otArchReadComplete) Panels->StopProgress();
  if (Editors && Editors->CmdComplete(CMD)) return;  // editors opened, writes checked
  switch (CMD) {
    case otDevConnect:
      UpdateTitle();  // the meter's identity has arrived
      ActionReadExecute();
      break;
    case otArchReadContinue: ShowLoadProgress(); break;
    case otArchReadComplete: {
      const TArchDupStat& st = Session->LastDownload();
      std::u16string status = StatLine(msg::ArchiveReaded, st.Duplicates, st.Uniquie, st.New, Config.Lang) + u" ";
      if (DeviceLink()->DownloadCutShort()) status += msg::DownloadCutShort[Config.Lang];
      SetStatus(status);
      ShowTableView();
      Results->TabControlTableChange();
      // The box shows and edits the first row of the tab on screen, highlighted.
      Results->SelectRow(Grid().FixedRows());
      Results->FitColumns();
      UpdateTitle();
      break;
    }
    case otNamesWrite: SetStatus(msg::NamesWritten[Config.Lang]); break;
    case otClockWrite: SetStatus(msg::ClockSynced[Config.Lang]); break;
    case otResultDelete: SetStatus(msg::ResultsRemoved[Config.Lang]); break;
    case otNamesRead:
    case otCoeffsRead:
    case otCoeffsWrite:
    case otDevDisconnected: break;
  }
}

void TMainForm::ActionReadExecute() {
  if (!MeterSelected()) return;
  ShowProgressView();
  Document->ForgetUndo();  // the download reorders the results
  Panels->ShowDownloadProgress();
  SetStatus(msg::ArchiveReading[Config.Lang]);
  Session->Download();
}

void TMainForm::ShowLoadProgress() { Panels->SetProgress(Session->Progress().Current, Session->Progress().Total); }

// "Reading cancelled, the archive is incomplete: 120 of 500 results."
void TMainForm::SetIncompleteStatus(const TTextPair& why) {
  const TArchLoadProgress& progress = Session->Progress();
  std::u16string text = why[Config.Lang];
  text += FromAscii(std::to_string(progress.Current));
  // Before the meter's count arrives there is no whole to name.
  if (progress.Total > 0) text += msg::CountOf[Config.Lang] + FromAscii(std::to_string(progress.Total));
  text += msg::ResultsWord[Config.Lang];
  SetStatus(text);
}

// Cancel in the progress view: the download ends with what has arrived.
void TMainForm::ProgressCancelClick() {
  if (Session->CancelDownload()) SetIncompleteStatus(msg::ReadingCancelled);
}

void TMainForm::ActionClockExecute() {
  if (!MeterSelected()) return;
  Session->ExchangeStarted(false);
  DeviceLink()->SynchronyzeClock();
}

// The selected rows' results go, wherever the filter left them in the store.
void TMainForm::ActionRemoveExecute() {
  const auto [top, bottom] = Results->SelectedRows();
  // Row 0 is the header: a table without results has nothing to remove.
  if (!DeviceLink() || top < 1 || bottom < top) return;
  const size_t removed = Document->Remove(Results->Grad(), Results->SelectedPlaces());
  // The result the box showed may be gone: show the one now at the top row.
  Results->Reload(top);
  SetStatus(msg::ResultsDeleted[Config.Lang] + FromAscii(std::to_string(removed)));
}

// Undo delete: the results of the last deletion come back in their places,
// with their comments, and are highlighted on their tab.
void TMainForm::ActionUndoDeleteExecute() {
  const std::optional<TResultDocument::TRestored> restored = Document->Undo();
  if (!restored) return;
  if (Results->Grad() != restored->grad)
    Results->SetGrad(restored->grad);  // rebuilds the table
  else
    Results->Refill();
  Results->FitColumns();
  // The rows that show them now; the filter may have been changed since.
  Results->SelectPlaces(restored->places);
  SetStatus(msg::ResultsRestored[Config.Lang] + FromAscii(std::to_string(restored->places.size())));
}

void TMainForm::CopyGridRows(int first, int count) {
  QGuiApplication::clipboard()->setText(ToQString(GridRowsText(Grid(), first, count)));
  SetStatus(msg::ResultsCopied[Config.Lang]);
}

// The main window's results view: completion events, the table's tabs and
// rows, the comment box, downloads, the clock, deletion and copying.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <string>

#include "app/General.h"
#include "app/StatusPanels.h"
#include "archive/CommentText.h"
#include "archive/GridFit.h"
#include "archive/GridText.h"
#include "archive/ResultCut.h"
#include "base/Utf.h"
#include "editors/CalibrationEditors.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/StringGridView.h"

using namespace tarn2;

void TMainForm::ConnectCommands() {
  connect(ActionRead, &QAction::triggered, this, [this] { ActionReadExecute(); });
  connect(ActionClock, &QAction::triggered, this, [this] { ActionClockExecute(); });
  connect(ActionRemove, &QAction::triggered, this, [this] { ActionRemoveExecute(); });
  connect(ActionCopyTable, &QAction::triggered, this,
          [this] { CopyGridRows(BasicGrid->FixedRows(), BasicGrid->RowCount() - BasicGrid->FixedRows()); });
  connect(ActionCopySelected, &QAction::triggered, this, [this] {
    const auto [top, bottom] = SelectedRows();
    CopyGridRows(top, bottom - top + 1);
  });
  connect(ActionOpen, &QAction::triggered, this, [this] { ActionOpenExecute(); });
  connect(ActionSave, &QAction::triggered, this, [this] { ActionSaveExecute(); });
  connect(ActionSaveAs, &QAction::triggered, this, [this] { ActionSaveAsExecute(); });
  connect(ActionCloseFile, &QAction::triggered, this, [this] { ActionCloseFileExecute(); });
  connect(ActionExit, &QAction::triggered, this, &QWidget::close);
  connect(ActionMatNames, &QAction::triggered, this, [this] { ActionMatNamesExecute(); });
  connect(ActionMatCoeffs, &QAction::triggered, this, [this] { ActionMatCoeffsExecute(); });
  connect(ActionHelp, &QAction::triggered, this, [this] { ActionHelpExecute(); });
  connect(ActionUndoDelete, &QAction::triggered, this, [this] { ActionUndoDeleteExecute(); });
  connect(ActionReport, &QAction::triggered, this, [this] { ActionReportExecute(); });
  connect(ActionReportSel, &QAction::triggered, this, [this] { ActionReportSelExecute(); });
  connect(TabControlTable, &QTabBar::currentChanged, this, [this] { TabControlTableChange(); });
  connect(sDevSelectBox, QOverload<int>::of(&QComboBox::activated), this, [this] { sDevSelectBoxChange(); });
  connect(BasicGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { BasicPopupMenu->popup(BasicGrid->viewport()->mapToGlobal(at)); });
  BasicGrid->OnSelectCell = [this](int col, int row) { BasicGridSelectCell(col, row); };
  // Rows that now need a scroll bar take its width from the columns.
  BasicGrid->OnClientWidthChanged = [this] { ScheduleFit(); };
}

// Commands that talk to the meter need one selected; without it they only say so.
bool TMainForm::MeterSelected() {
  const bool selected = sDevSelectBox->currentIndex() >= 0 && DeviceLink;
  if (!selected) SetStatus(msg::DeviceNotSelected[Config.Lang]);
  return selected;
}

std::pair<int, int> TMainForm::SelectedRows() const {
  const TGridRect r = BasicGrid->Selection();
  return {r.Top, r.Bottom};
}

// Every exchange is watched: a read whose reply is lost is asked again, a
// meter that stays silent is reported, and a stalled download shows what
// did arrive.
void TMainForm::ExchangeStarted(bool download) {
  downloading_ = downloading_ || download;
  silenceWatch_.Activity();
  ReplyTimer->start();
}

void TMainForm::ReplyTimerTimer() {
  if (!DeviceLink) return;
  TTarn2Base* link = LinkBase();
  if (link && silenceWatch_.Tick(*link) != TSilenceWatch::Failed) {
    ReplyTimer->start();
    return;
  }
  if (downloading_) CmdComplete(otArchReadComplete);
  downloading_ = false;
  SetStatus(msg::DeviceNotResponding[Config.Lang]);
}

void TMainForm::CmdComplete(TOperationType CMD) {
  // A port error ends nothing by itself: the watch reports the silence.
  if (CMD == otArchReadContinue || CMD == otDevConnect) {
    silenceWatch_.Activity();
    ReplyTimer->start();
  } else if (CMD != otDevDisconnected)
    ReplyTimer->stop();
  if (CMD == otArchReadComplete) {
    downloading_ = false;
    Panels->StopProgress();
  }
  if (Editors && Editors->CmdComplete(CMD)) return;  // editors opened, writes checked
  switch (CMD) {
    case otDevConnect:
      UpdateTitle();  // the meter's identity has arrived
      ActionReadExecute();
      break;
    case otArchReadContinue: ShowLoadProgress(); break;
    case otArchReadComplete: {
      // Removing duplicates reorders the results: no index shown before holds.
      DetachComment();
      ForgetUndo();
      const TArchDupStat st = DeviceLink->RemoveDuplicates();
      std::u16string status = StatLine(msg::ArchiveReaded, st.Duplicates, st.Uniquie, st.New, Config.Lang) + u" ";
      if (const TTarn2Base* link = LinkBase(); link && link->DownloadCutShort())
        status += msg::DownloadCutShort[Config.Lang];
      SetStatus(status);
      ShowTableView();
      TabControlTableChange();
      // The box shows and edits the first row of the tab on screen, highlighted.
      SelectRow(BasicGrid->FixedRows());
      FitGridColumns(*BasicGrid);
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
  ForgetUndo();  // the download reorders the results
  loadProgress_ = {};
  Panels->ShowDownloadProgress();
  SetStatus(msg::ArchiveReading[Config.Lang]);
  ExchangeStarted(true);
  DeviceLink->ReadData();
}

void TMainForm::ShowLoadProgress() {
  loadProgress_ = DeviceLink->GetArchLoadProgress();
  Panels->SetProgress(loadProgress_.Current, loadProgress_.Total);
}

// "Reading cancelled, the archive is incomplete: 120 of 500 results."
void TMainForm::SetIncompleteStatus(const TTextPair& why) {
  std::u16string text = why[Config.Lang];
  text += FromAscii(std::to_string(loadProgress_.Current));
  // Before the meter's count arrives there is no whole to name.
  if (loadProgress_.Total > 0) text += msg::CountOf[Config.Lang] + FromAscii(std::to_string(loadProgress_.Total));
  text += msg::ResultsWord[Config.Lang];
  SetStatus(text);
}

// Cancel in the progress view: the download ends with what has arrived.
void TMainForm::ProgressCancelClick() {
  if (!downloading_ || !DeviceLink) return;
  TTarn2Base* link = LinkBase();
  if (!link || !link->CancelDownload()) CmdComplete(otArchReadComplete);
  SetIncompleteStatus(msg::ReadingCancelled);
}

void TMainForm::ActionClockExecute() {
  if (!MeterSelected()) return;
  ExchangeStarted(false);
  DeviceLink->SynchronyzeClock();
}

// The selected rows' results go, wherever the filter left them in the store.
void TMainForm::ActionRemoveExecute() {
  const auto [top, bottom] = SelectedRows();
  // Row 0 is the header: a table without results has nothing to remove.
  if (!DeviceLink || top < 1 || bottom < top) return;
  StoreComment();  // before the indexes shift
  const int grad = TabControlTable->currentIndex();
  size_t removed = 0;
  if (TTarn2Base* link = LinkBase()) {
    // Kept for Undo delete, until the results change otherwise.
    undo_ = TUndoDelete{CutResultsAt(*link, shown_.Places(top - 1, bottom - top + 1)), grad};
    removed = undo_->removed.entries.size();
  } else {
    DeviceLink->RemoveResults(grad, top - 1, bottom - top + 1, !Config.isLoadTypeFile);
  }
  ActionUndoDelete->setEnabled(removed > 0);
  DetachComment();
  RefillTable();
  FitGridColumns(*BasicGrid);
  // The result the box showed may be gone: show the one now at the top row.
  SelectRow(std::min(top, BasicGrid->RowCount() - 1));
  SetStatus(msg::ResultsDeleted[Config.Lang] + FromAscii(std::to_string(removed)));
  if (removed > 0) SetChanged(true);
}

// Undo delete: the results of the last deletion come back in their places,
// with their comments, and are highlighted on their tab.
void TMainForm::ActionUndoDeleteExecute() {
  TTarn2Base* link = LinkBase();
  if (!undo_ || !link) return;
  StoreComment();
  TUndoDelete undo = std::move(*undo_);
  ForgetUndo();
  const int count = int(undo.removed.entries.size());
  std::vector<size_t> places;
  for (const auto& e : undo.removed.entries) places.push_back(e.first);
  DetachComment();
  if (!link->RestoreResults(std::move(undo.removed))) return;
  if (TabControlTable->currentIndex() != undo.grad)
    TabControlTable->setCurrentIndex(undo.grad);  // rebuilds the table
  else
    RefillTable();
  FitGridColumns(*BasicGrid);
  // The rows that show them now; the filter may have been changed since.
  int first = -1, last = -1;
  for (size_t place : places) {
    const int64_t row = shown_.RowOfPlace(place);
    if (row < 0) continue;
    if (first < 0) first = int(row);
    last = int(row);
  }
  if (first >= 0) {
    const int fixed = BasicGrid->FixedRows();
    BasicGrid->SetSelection({BasicGrid->FixedCols(), first + fixed, BasicGrid->FixedCols(), last + fixed});
    lastSelectRow = first + fixed;
    ShowComment(undo.grad, RowIndex(lastSelectRow));
  } else {
    SelectRow(BasicGrid->FixedRows());
  }
  SetStatus(msg::ResultsRestored[Config.Lang] + FromAscii(std::to_string(count)));
  SetChanged(true);
}

void TMainForm::CopyGridRows(int first, int count) {
  QGuiApplication::clipboard()->setText(ToQString(GridRowsText(*BasicGrid, first, count)));
  SetStatus(msg::ResultsCopied[Config.Lang]);
}

void TMainForm::TabControlTableChange() {
  if (!DeviceLink) return;
  StoreComment();
  const int grad = TabControlTable->currentIndex();
  RefillTable();
  // A row last picked on the other tab may not exist here: the box then
  // shows, and edits, the top selected row rather than no result at all.
  if (lastSelectRow < BasicGrid->FixedRows() || lastSelectRow >= BasicGrid->RowCount())
    lastSelectRow = SelectedRows().first;
  ShowComment(grad, RowIndex(lastSelectRow));
  FitGridColumns(*BasicGrid);
  ActionReport->setEnabled(grad == 0);
  ActionReportSel->setEnabled(grad == 0);
}

void TMainForm::SelectRow(int row) {
  const int fixed = BasicGrid->FixedRows();
  if (BasicGrid->RowCount() > fixed) {
    row = std::clamp(row, fixed, BasicGrid->RowCount() - 1);
    BasicGrid->SetSelection({BasicGrid->FixedCols(), row, BasicGrid->FixedCols(), row});
  } else {
    row = fixed;
  }
  lastSelectRow = row;
  ShowComment(TabControlTable->currentIndex(), RowIndex(row));
}

void TMainForm::BasicGridSelectCell(int /*column*/, int row) {
  if (row == lastSelectRow || !DeviceLink) return;
  StoreComment();
  ShowComment(TabControlTable->currentIndex(), RowIndex(row));
  lastSelectRow = row;
}

void TMainForm::ShowComment(int32_t grad, int32_t index) {
  CommentMemo->blockSignals(true);
  CommentMemo->clear();
  commentGrad_ = grad;
  commentIndex_ = index;
  if (DeviceLink) {
    QStringList lines;
    for (const std::u16string& line : LinesFromComment(DeviceLink->GetComment(grad, index))) lines << ToQString(line);
    // As the box's lines read back: a trailing line break ends the last
    // line, so a last line that is empty needs one of its own.
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) text += QLatin1Char('\n');
    CommentMemo->setPlainText(text);
  }
  CommentMemo->document()->setModified(false);
  // Typing into a box that shows no result would go nowhere: the index of a
  // row that shows none is -1.
  CommentMemo->setEnabled(DeviceLink && index >= 0);
  CommentMemo->blockSignals(false);
}

// Before the results shown change: the box's text is stored with its result,
// and the box edits nothing until ShowComment gives it a result again.
void TMainForm::DetachComment() {
  StoreComment();
  commentGrad_ = commentIndex_ = -1;
}

// The box's text goes to the result whose comment it shows, so no comment is
// ever written over another result's.
// Only typed text is stored: browsing leaves comments as they were written.
void TMainForm::StoreComment() {
  if (!DeviceLink || commentGrad_ < 0 || commentIndex_ < 0 || !CommentMemo->document()->isModified()) return;
  // The box's lines: an empty box has none, and a line break at the very end
  // closes the last line rather than starting another.
  const QString text = CommentMemo->toPlainText();
  QStringList parts;
  if (!text.isEmpty()) parts = text.split(QLatin1Char('\n'));
  if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
  std::vector<std::u16string> lines;
  for (const QString& p : parts) lines.push_back(p.toStdU16String());
  const std::u16string comment = CommentFromLines(lines);
  if (comment != DeviceLink->GetComment(commentGrad_, commentIndex_)) {
    DeviceLink->SetComment(commentGrad_, commentIndex_, comment);
    SetChanged(true);
  }
  CommentMemo->document()->setModified(false);
}

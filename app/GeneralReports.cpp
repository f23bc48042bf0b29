// The printed report of the moisture results: the two commands, the report
// made from its data set, and its preview.
#include <QAction>
#include <QStatusBar>
#include <span>

#include "app/General.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "i18n/Messages.h"
#include "printout/ReportDataSet.h"
#include "qt/QtText.h"
#include "report/ReportPainter.h"
#include "ui/Dialogs.h"
#include "ui/ReportPreview.h"
#include "ui/ScreenPlace.h"
#include "ui/StringGridView.h"

using namespace tarn2;

void TMainForm::ActionReportExecute() {
  const auto [top, bottom] = Results->SelectedRows();
  const int32_t whole = int32_t(Results->Shown().Count());
  // One row, or none selected: the whole table, unasked.
  if (bottom <= top) return RunReport(1, whole);
  // Only an explicit No means the whole table; Escape keeps to the block.
  if (!env_.dialogs->Question(this, ToQString(msg::ReportBlockQuestion[Config.Lang]), false))
    RunReport(1, whole);
  else
    RunReport(top, bottom - top + 1);
}

void TMainForm::ActionReportSelExecute() {
  const auto [top, bottom] = Results->SelectedRows();
  // Row 0 holds the titles, also in a table without results: a block
  // without results prints nothing.
  if (top < 1 || bottom < top || Results->Shown().Count() == 0) {
    SetStatus(msg::NothingToPrint[Config.Lang]);
    return;
  }
  RunReport(top, bottom - top + 1);
}

void TMainForm::RunReport(int32_t FirstLine, int32_t LinesTotal) {
  // The true count: the link's 16-bit view wraps to 0 at 65,536 merged
  // results, which would print nothing.
  if (Document->Count() == 0) {
    SetStatus(msg::NothingToPrint[Config.Lang]);
    return;
  }
  Results->StoreComment();
  // The report is made once, from the results the table shows and in the
  // language it was made in; the preview pages keep those texts.
  std::span<const TArchResult> results;
  if (const std::vector<TArchResult>* all = Document->Results()) results = *all;
  const TShownRows& shown = Results->Shown();
  report::TReportDataSet frxMirelDataSet(results, shown.AllPlaces(), shown.Grad(), shown.Lang(), Config.Lang, FirstLine,
                                         LinesTotal);
  report::TPreparedReport made = report::PrepareReportNow(frxMirelDataSet);
  // Any earlier report is discarded.
  delete reportPreview_;
  reportPreview_ = new report::TReportPreview(std::move(made), *env_.dialogs, Config.Lang);
  PlaceOnScreen(reportPreview_, this);
  reportPreview_->show();
  reportPreview_->raise();
  reportPreview_->activateWindow();
}

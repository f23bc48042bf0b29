#include "app/ReportCommands.h"

#include <QMainWindow>
#include <span>

#include "app/ReportDetailsDialog.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/WindowSettings.h"
#include "archive/DryingGoals.h"
#include "base/Errors.h"
#include "i18n/Messages.h"
#include "i18n/ReportDetailsTexts.h"
#include "printout/ReportDataSet.h"
#include "printout/ReportDetails.h"
#include "qt/QtText.h"
#include "report/ReportPainter.h"
#include "ui/Dialogs.h"
#include "ui/ReportPreview.h"
#include "ui/ScreenPlace.h"

namespace tarn2 {

TReportCommands::TReportCommands(const TWindowParts& parts, QObject* parent) : QObject(parent), parts_(parts) {}

// A window of its own, outside the window's language walk.
TReportCommands::~TReportCommands() { delete reportPreview_; }

void TReportCommands::Report() {
  const TShownRows& shown = parts_.results->Shown();
  // A filter that hides every row leaves nothing to print, as the selected
  // report says; a table without moisture results still prints its header.
  if (shown.Filtered() && shown.Count() == 0) {
    parts_.SetStatus(msg::NothingToPrint[parts_.Lang()]);
    return;
  }
  const auto [top, bottom] = parts_.results->SelectedRows();
  const int32_t whole = int32_t(shown.Count());
  // One row, or none selected: the whole table, unasked.
  if (bottom <= top) return RunReport(1, whole);
  // Yes: the block; No: the whole table; Cancel or Escape: no report.
  switch (parts_.Dialogs().YesNoCancel(parts_.window, ToQString(msg::ReportBlockQuestion[parts_.Lang()]))) {
    case TChoice::Yes: return RunReport(top, bottom - top + 1);
    case TChoice::No: return RunReport(1, whole);
    case TChoice::Cancel: return;
  }
}

void TReportCommands::ReportSel() {
  const auto [top, bottom] = parts_.results->SelectedRows();
  // Row 0 holds the titles, also in a table without results: a block
  // without results prints nothing.
  if (top < 1 || bottom < top || parts_.results->Shown().Count() == 0) {
    parts_.SetStatus(msg::NothingToPrint[parts_.Lang()]);
    return;
  }
  RunReport(top, bottom - top + 1);
}

void TReportCommands::RunReport(int32_t FirstLine, int32_t LinesTotal) {
  const TLang lang = parts_.Lang();
  // The true count: the link's 16-bit view wraps to 0 at 65,536 merged
  // results, which would print nothing.
  if (parts_.document->Count() == 0) {
    parts_.SetStatus(msg::NothingToPrint[lang]);
    return;
  }
  parts_.results->StoreComment();
  TReportDetails details;
  if (!AskDetails(details)) return;
  // The report is made once, from the results the table shows and in the
  // language it was made in; the preview pages keep those texts.
  std::span<const TArchResult> results;
  if (const std::vector<TArchResult>* all = parts_.document->Results()) results = *all;
  const TShownRows& shown = parts_.results->Shown();
  report::TReportDataSet frxMirelDataSet(results, shown.AllPlaces(), shown.Grad(), shown.Lang(), lang, FirstLine,
                                         LinesTotal);
  report::TPreparedReport made = report::PrepareReportNow(frxMirelDataSet, {&details, goals_.get()});
  // Any earlier report is discarded.
  delete reportPreview_;
  reportPreview_ = new report::TReportPreview(std::move(made), parts_.Dialogs(), lang);
  PlaceOnScreen(reportPreview_, parts_.window);
  reportPreview_->show();
  reportPreview_->raise();
  reportPreview_->activateWindow();
}

std::filesystem::path TReportCommands::DetailsFile() const {
  return parts_.settings->DataFolder() / kReportDetailsFileName;
}

bool TReportCommands::AskDetails(TReportDetails& details) {
  const TLang lang = parts_.Lang();
  const TReportDetails kept = LoadReportDetails(DetailsFile());
  TReportDetailsDialog dialog(kept, goals_ && !goals_->Empty(), lang, parts_.window);
  if (dialog.exec() != QDialog::Accepted) return false;
  details = dialog.Details();
  if (details == kept) return true;
  try {
    std::error_code ec;
    std::filesystem::create_directories(DetailsFile().parent_path(), ec);
    SaveReportDetails(DetailsFile(), details);
  } catch (const EInOutError& e) {
    // The report is made all the same, with the details given.
    parts_.SetStatus(msg::ReportDetailsNotSaved[lang] + FileErrorText(e.Error, lang));
  }
  return true;
}

void TReportCommands::SetLanguage(TLang lang) {
  if (reportPreview_) reportPreview_->SetLanguage(lang);
}

}  // namespace tarn2

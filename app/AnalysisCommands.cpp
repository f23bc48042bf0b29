/*
 * Keeps the window's views of the results in step with the results pane and the open document: the
 * shown-of-total count in the status panel, a chart window made on first use and fed the shown
 * rows and the selection, and an export of the results to CSV or .xlsx. Everything except the
 * chart comes from the shared window parts. The language and the drying goals are kept here as
 * well as in the chart, so SetLanguage and SetGoals work before or after the chart exists.
 * FollowResults refills an open chart, and FollowSelection updates only its statistics.
 */
#include "app/AnalysisCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>

#include "app/ChartForm.h"
#include "app/FailureText.h"
#include "app/MainFormEnv.h"
#include "app/ResultDocument.h"
#include "app/ResultFilterBar.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowSettings.h"
#include "archive/ResultExport.h"
#include "archive/ResultFilter.h"
#include "archive/ResultTable.h"
#include "archive/XlsxExport.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/AnalysisTexts.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/ScreenPlace.h"

namespace tarn2 {

TAnalysisCommands::TAnalysisCommands(const TWindowParts& parts, const QAction* exportAction, QObject* parent)
    : QObject(parent), parts_(parts), export_(exportAction) {}

// The panel is empty while no filter holds results back, as it always was.
void TAnalysisCommands::ShowShownCount() {
  const TShownRows& shown = parts_.results->Shown();
  if (!parts_.document->Held() || !shown.Filtered()) {
    parts_.panels->SetCount({});
    return;
  }
  const TLang lang = parts_.Lang();
  // With 12 of 40 results shown, this joins msg::ShownOf, "12", msg::CountOf and "40".
  const QString text = ToQString(msg::ShownOf[lang]) + QString::number(shown.Count()) +
                       ToQString(msg::CountOf[lang]) + QString::number(shown.Total());
  parts_.panels->SetCount(text);
}

void TAnalysisCommands::FollowResults() {
  // Does nothing until Chart has made the window.
  if (!chartForm_) return;
  // A hidden chart is filled when shown again; it lets go of closed results now.
  if (!chartForm_->isVisible()) {
    // A null store drops the chart's share of the closed results, and SetResults then empties its
    // places too.
    if (!parts_.document->Held()) chartForm_->SetResults(nullptr, 0, {});
    return;
  }
  // The chart shares the store, so it lives while shown.
  chartForm_->SetResults(parts_.document->Store(), parts_.results->Grad(), parts_.results->Shown().AllPlaces());
  // SetResults clears the chart's selection, so the current one is set again after it.
  FollowSelection();
}

void TAnalysisCommands::FollowSelection() {
  if (!chartForm_ || !chartForm_->isVisible()) return;
  const auto [top, bottom] = parts_.results->SelectedRows();
  // Only a span with bottom past top passes its places. Otherwise the chart gets an empty
  // selection, and its statistics cover all shown rows.
  chartForm_->SetSelection(bottom > top ? parts_.results->SelectedPlaces() : std::vector<size_t>{});
}

void TAnalysisCommands::Chart() {
  // The window is built once and then reused. Its callbacks reach the settings and the results
  // pane through pointers captured by value.
  if (!chartForm_) {
    TChartForm::TEnv env;
    env.dialogs = parts_.env->dialogs;
    env.translateSink = parts_.env->translateSink;
    TWindowSettings* settings = parts_.settings;
    env.folder = [settings] { return settings->DialogFolder(); };
    env.remember = [settings](const QString& file) { settings->RememberFolder(file); };
    TResultsPane* results = parts_.results;
    env.pick = [results](size_t place) { results->PickPlace(place); };
    chartForm_ = new TChartForm(std::move(env), parts_.window);
    // Hands over the language and goals stored while the chart did not exist.
    chartForm_->SetLanguage(lang_);
    chartForm_->SetGoals(goals_);
    PlaceOnScreen(chartForm_, parts_.window);
  }
  chartForm_->show();
  chartForm_->raise();
  chartForm_->activateWindow();
  // Filled after show, because FollowResults feeds only a visible chart.
  FollowResults();
}

void TAnalysisCommands::SetGoals(std::shared_ptr<const TDryingGoals> goals) {
  goals_ = std::move(goals);
  if (chartForm_) chartForm_->SetGoals(goals_);
}

void TAnalysisCommands::SetLanguage(TLang lang) {
  lang_ = lang;
  if (chartForm_) chartForm_->SetLanguage(lang);
}

void TAnalysisCommands::Export() {
  // With no results there is nothing to export, so only a status line is shown.
  if (parts_.document->Count() == 0) {
    parts_.SetStatus(msg::NothingToExport[parts_.Lang()]);
    return;
  }
  TResultsPane* results = parts_.results;
  IDialogs& dialogs = parts_.Dialogs();
  QWidget* window = parts_.window;
  // Stores the pane's comment before the store is read for writing.
  results->StoreComment();
  const TLang lang = parts_.Lang();
  const QString csvFilter = ToQString(msg::CsvFilter[lang]);
  const QString xlsxFilter = ToQString(msg::XlsxFilter[lang]);
  QString chosen;
  QString name = dialogs.SaveFileNameAs(window, export_->text(), parts_.settings->DialogFolder(),
                                        csvFilter + QStringLiteral(";;") + xlsxFilter, chosen);
  if (name.isEmpty()) return;
  // The chosen type decides; a dialog that does not say leaves it to the name.
  const QString suffix = QFileInfo(name).suffix().toLower();
  // A reported filter decides the type. With none reported, the suffix decides: "data.XLSX" gives
  // xlsx, and "data.txt" gives csv and becomes "data.txt.csv".
  const bool xlsx = chosen.isEmpty() ? suffix == QLatin1String("xlsx") : chosen == xlsxFilter;
  const QString want = xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
  if (suffix != want) name += QLatin1Char('.') + want;
  // Asked after the suffix is added, so the question concerns the file actually written.
  if (QFileInfo::exists(name) && !dialogs.Question(window, ToQString(msg::OverwriteQuestion[lang]))) return;

  const std::vector<TArchResult>& store = *parts_.document->Results();
  // The .xlsx sheets are filtered anew from the bar's filter, one per kind, while the CSV writes
  // exactly the rows the table shows.
  const TResultFilter filter = results->FilterBar()->Filter();
  size_t count = 0;
  const std::filesystem::path file = TextPath(name.toStdString());
  std::optional<TError> error;
  if (xlsx) {
    // One sheet per kind, each filtered as its tab is.
    const std::vector<size_t> moisture = FilteredRows(store, 0, FilterFor(filter, 0));
    const std::vector<size_t> grad = FilteredRows(store, 1, FilterFor(filter, 1));
    count = moisture.size() + grad.size();
    error = ExportXlsx(store, moisture, grad, lang, file);
  } else {
    // The separators a spreadsheet of the user's locale expects.
    const QString point = QLocale().decimalPoint();
    // The first character of the locale's decimal point chooses the CSV style, or '.' when the
    // locale gives none.
    TCsvStyle style = CsvStyleFor(point.isEmpty() ? u'.' : char16_t(point.at(0).unicode()), true);
    style.CommentLines = true;
    // The reported count is the shown rows for CSV, and the sum of both sheets' rows for .xlsx.
    count = results->Shown().Count();
    try {
      // A write failure arrives as EInOutError and joins the same error path as the .xlsx result.
      WriteWholeFile(file, ExportCsv(store, results->Shown().AllPlaces(), style, lang));
    } catch (const EInOutError& e) {
      error = e.Error;
    }
  }
  if (error) {
    // The message names the file; the reason goes under it.
    dialogs.Error(window, FileFailureText(msg::CannotWrite, name, *error, lang));
    return;
  }
  // Only a successful export moves the dialog folder.
  parts_.settings->RememberFolder(name);
  parts_.SetStatus(msg::ResultsExported[lang] + FromAscii(std::to_string(count)));
}

}  // namespace tarn2

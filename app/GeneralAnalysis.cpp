// The main window's views of the results beyond the table: the filter above
// it, the chart window with the statistics, and the export to CSV or .xlsx.
#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "app/ChartForm.h"
#include "app/General.h"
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

using namespace tarn2;

// "показано 12 из 40" in panel 1 while a filter holds results back; the
// panel is empty otherwise, as it always was.
void TMainForm::ShowShownCount() {
  const TShownRows& shown = Results->Shown();
  if (!DeviceLink() || !shown.Filtered()) {
    Panels->SetCount({});
    return;
  }
  const QString text = ToQString(msg::ShownOf[Config.Lang]) + QString::number(shown.Count()) +
                       ToQString(msg::CountOf[Config.Lang]) + QString::number(shown.Total());
  Panels->SetCount(text);
}

void TMainForm::FollowResults() {
  if (!ChartForm) return;
  // A hidden chart is filled when shown again; it lets go of closed results now.
  if (!ChartForm->isVisible()) {
    if (!DeviceLink()) ChartForm->SetResults(nullptr, 0, {});
    return;
  }
  // The chart holds the store through the link, so it lives while shown.
  std::shared_ptr<const TResultStore> store;
  if (const std::shared_ptr<ITarn2>& link = DeviceLink())
    store = std::shared_ptr<const TResultStore>(link, &link->Store());
  ChartForm->SetResults(std::move(store), Results->Grad(), Results->Shown().AllPlaces());
  FollowSelection();
}

void TMainForm::FollowSelection() {
  if (!ChartForm || !ChartForm->isVisible()) return;
  const auto [top, bottom] = Results->SelectedRows();
  ChartForm->SetSelection(bottom > top ? Results->SelectedPlaces() : std::vector<size_t>{});
}

void TMainForm::ActionChartExecute() {
  if (!ChartForm) {
    TChartForm::TEnv env;
    env.dialogs = env_.dialogs;
    env.translateSink = env_.translateSink;
    env.folder = [this] { return Settings->DialogFolder(); };
    env.remember = [this](const QString& file) { Settings->RememberFolder(file); };
    env.pick = [this](size_t place) { Results->PickPlace(place); };
    ChartForm = new TChartForm(std::move(env), this);
    ChartForm->SetLanguage(CurLang);
    PlaceOnScreen(ChartForm, this);
  }
  ChartForm->show();
  ChartForm->raise();
  ChartForm->activateWindow();
  FollowResults();
}

void TMainForm::ActionExportExecute() {
  if (!DeviceLink() || DeviceLink()->Store().empty()) {
    SetStatus(msg::NothingToExport[Config.Lang]);
    return;
  }
  Results->StoreComment();
  const TLang lang = Config.Lang;
  const QString csvFilter = ToQString(msg::CsvFilter[lang]);
  const QString xlsxFilter = ToQString(msg::XlsxFilter[lang]);
  QString chosen;
  QString name = env_.dialogs->SaveFileNameAs(this, ActionExport->text(), Settings->DialogFolder(),
                                              csvFilter + QStringLiteral(";;") + xlsxFilter, chosen);
  if (name.isEmpty()) return;
  // The chosen type decides; a dialog that does not say leaves it to the name.
  const QString suffix = QFileInfo(name).suffix().toLower();
  const bool xlsx = chosen.isEmpty() ? suffix == QLatin1String("xlsx") : chosen == xlsxFilter;
  const QString want = xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
  if (suffix != want) name += QLatin1Char('.') + want;
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[lang]))) return;

  const std::vector<TArchResult>& store = DeviceLink()->Store().Results();
  const TResultFilter filter = Results->FilterBar()->Filter();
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
    TCsvStyle style = CsvStyleFor(point.isEmpty() ? u'.' : char16_t(point.at(0).unicode()), true);
    style.CommentLines = true;
    count = Results->Shown().Count();
    try {
      WriteWholeFile(file, ExportCsv(store, Results->Shown().AllPlaces(), style, lang));
    } catch (const EInOutError& e) {
      error = e.Error;
    }
  }
  if (error) {
    // The message names the file; the reason goes under it.
    env_.dialogs->Error(this, ToQString(msg::CannotWrite[lang]) + name + QStringLiteral("\n\n") +
                                  ToQString(FileErrorText(*error, lang)));
    return;
  }
  Settings->RememberFolder(name);
  SetStatus(msg::ResultsExported[lang] + FromAscii(std::to_string(count)));
}

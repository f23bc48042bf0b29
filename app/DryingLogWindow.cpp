/*
 * Shows the drying log of one site from the results library as a table and a chart, and prints it
 * or writes it as PDF. Load reads the library file, settles which site is shown, and builds the
 * log from that site's readings and the goals. Fill then turns the log into table cells and chart
 * series. Report gathers the shown site, log, goals and language for both Print and WritePdf.
 * ShowSite, SetGoals and SetLanguage each end in Load, so every change shows the library as it is
 * now.
 */
#include "app/DryingLogWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/LibraryOpen.h"
#include "app/ResultPlot.h"
#include "base/AtomicFile.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "i18n/Messages.h"
#include "library/LibraryTexts.h"
#include "qt/QtText.h"
#include "report/ReportPainter.h"
#include "report/VerdictColours.h"
#include "ui/Dialogs.h"

namespace tarn2 {

namespace {

// The chart's x of a day: its noon, in msecs of local time as the chart
// window's axis reads them.
double DayX(uint32_t day) {
  const TDevDateTime t = DevSecsToDevDateTime(day);
  // The device date counts years from 2000, so t.Year is added to 2000 to give the calendar year.
  return double(QDateTime(QDate(2000 + t.Year, t.Month, t.Day), QTime(12, 0)).toMSecsSinceEpoch());
}

}  // namespace

TDryingLogWindow::TDryingLogWindow(TEnv env, QWidget* parent) : QWidget(parent, Qt::Window), env_(std::move(env)) {
  setObjectName(QStringLiteral("DryingLogWindow"));
  // Closing this window on its own does not quit the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* col = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  sites_ = new QComboBox(this);
  sites_->setObjectName(QStringLiteral("DryingLogSite"));
  sites_->setMinimumWidth(240);
  print_ = new QPushButton(this);
  print_->setObjectName(QStringLiteral("DryingLogPrint"));
  pdf_ = new QPushButton(this);
  pdf_->setObjectName(QStringLiteral("DryingLogPdf"));
  top->addWidget(sites_);
  top->addStretch();
  top->addWidget(print_);
  top->addWidget(pdf_);
  col->addLayout(top);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("DryingLogNote"));
  note_->setWordWrap(true);
  col->addWidget(note_);
  auto* split = new QSplitter(Qt::Vertical, this);
  table_ = new QTableWidget(split);
  table_->setObjectName(QStringLiteral("DryingLogTable"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  plot_ = new TResultPlot(split);
  plot_->setObjectName(QStringLiteral("DryingLogChart"));
  plot_->setMinimumHeight(200);
  split->addWidget(table_);
  split->addWidget(plot_);
  col->addWidget(split, 1);
  // activated fires only on a user's choice, not when Load refills the combo and sets its index,
  // so Load does not call itself again.
  connect(sites_, &QComboBox::activated, this, [this](int i) {
    site_ = sites_->itemText(i).toStdString();
    Load();
  });
  connect(print_, &QPushButton::clicked, this, [this] { Print(); });
  connect(pdf_, &QPushButton::clicked, this, [this] { SavePdf(); });
  resize(900, 620);
  // Only the button texts are set here; the table and chart stay empty until ShowSite or
  // SetLanguage calls Load.
  UpdateTexts();
}

void TDryingLogWindow::ShowSite(const std::string& site) {
  site_ = site;
  Load();
}

void TDryingLogWindow::SetGoals(std::shared_ptr<const TDryingGoals> goals) {
  goals_ = std::move(goals);
  // Before any site is shown there is no log to rebuild, so the goals are only stored.
  if (!site_.empty()) Load();
}

void TDryingLogWindow::SetLanguage(TLang lang) {
  lang_ = lang;
  UpdateTexts();
  Load();
}

// The library is read afresh each time: downloads may have added days.
void TDryingLogWindow::Load() {
  // Cleared first, so a failed open or read leaves an empty log rather than the previous site's.
  problem_.clear();
  log_ = {};
  details_ = {};
  std::vector<TSiteRow> sites;
  try {
    // The result holds either a reason text for the failure or the opened library.
    auto opened = OpenLibraryFile(env_.file, TOpenMode::ReadOnly, lang_);
    if (QString* why = std::get_if<QString>(&opened)) {
      problem_ = *why;
    } else {
      const std::unique_ptr<TLibrary>& library = std::get<std::unique_ptr<TLibrary>>(opened);
      sites = library->Sites();
      const auto named = [&] {
        return std::find_if(sites.begin(), sites.end(), [&](const TSiteRow& s) { return s.Site.Name == site_; });
      };
      // An empty or unknown name falls back to the first site: site_ "" with sites A and B becomes
      // A. With no sites, site_ keeps its value and the log stays empty.
      if (named() == sites.end() && !sites.empty()) site_ = sites.front().Site.Name;
      if (!sites.empty()) {
        // named() is searched again because site_ may have just changed.
        details_ = named()->Site;
        log_ = BuildDryingLog(library->SiteReadings(site_), goals_ ? *goals_ : TDryingGoals{});
      }
    }
  } catch (const EInOutError& e) {
    problem_ = ToQString(LibraryErrorText(e, lang_));
  }
  sites_->clear();
  for (const TSiteRow& s : sites) sites_->addItem(QString::fromStdString(s.Site.Name));
  // findText gives -1 when site_ is not listed, so the combo then shows no item.
  sites_->setCurrentIndex(sites_->findText(QString::fromStdString(site_)));
  Fill();
}

void TDryingLogWindow::Fill() {
  // Print and PDF need a readable library and at least one row; the note shows the problem, the
  // legend or the empty text, in that order of precedence.
  const bool any = problem_.isEmpty() && !log_.Rows.empty();
  print_->setEnabled(any);
  pdf_->setEnabled(any);
  note_->setText(!problem_.isEmpty() ? problem_
                 : any               ? ToQString(msg::LogLegend[lang_])
                                     : ToQString(msg::LogEmpty[lang_]));
  setWindowTitle(ToQString(msg::LogTitle[lang_]) +
                 (site_.empty() ? QString() : QStringLiteral(" - ") + QString::fromStdString(site_)));

  // The table: the goal, a column per day and the day the goal was reached.
  const size_t days = log_.Days.size();
  table_->clear();
  table_->setRowCount(int(log_.Rows.size()));
  // One goal column, one per day, one for the reached day: with 3 days there are 5 columns, day d
  // in column d+1 and reached in column 4.
  table_->setColumnCount(int(days) + 2);
  QStringList heads{ToQString(msg::LogGoal[lang_])};
  for (uint32_t d : log_.Days) heads << report::LogDayText(d);
  heads << ToQString(msg::LogReached[lang_]);
  table_->setHorizontalHeaderLabels(heads);
  QStringList labels;
  const TDryingGoals none;
  const TDryingGoals& goals = goals_ ? *goals_ : none;
  // Items are selectable but not editable; the item is returned so a day cell can be tinted.
  const auto put = [this](int row, int col, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    table_->setItem(row, col, item);
    return item;
  };
  std::vector<TResultPlot::TSeries> series;
  double lo = 0, hi = 0;
  for (size_t r = 0; r < log_.Rows.size(); ++r) {
    const TLogRow& row = log_.Rows[r];
    labels << QString::fromStdString(row.Label);
    const std::optional<TDryingGoal> goal = report::RowGoal(row, goals);
    // Decimals as the cells write them.
    put(int(r), 0, goal ? ToQString(GoalRangeText(*goal, report::ReportLocale(lang_).decimalPoint().at(0).unicode()))
                        : QString());
    TResultPlot::TSeries s;
    s.name = QString::fromStdString(row.Label);
    if (goal) {
      // Goal bounds raise hi, so the goal band fits inside the chart's y range.
      s.goalMin = goal->Min, s.goalMax = goal->Max;
      for (const std::optional<double>& b : {goal->Min, goal->Max})
        if (b) hi = std::max(hi, *b);
    }
    for (size_t d = 0; d < days; ++d) {
      const std::optional<TLogCell>& c = row.Cells[d];
      // A day without a reading leaves its cell blank and adds no point.
      if (!c) continue;
      QTableWidgetItem* item = put(int(r), int(d) + 1, report::LogCellText(*c, lang_));
      const TVerdictColours colours = VerdictColours(c->Verdict);
      // Verdicts with no background colour keep the table's default look.
      if (colours.background.isValid()) {
        item->setBackground(colours.background);
        item->setForeground(colours.foreground);
      }
      s.points.emplace_back(DayX(log_.Days[d]), c->Mean);
      // Each point records its row index, so the chart point maps back to its table row.
      s.places.push_back(r);
      hi = std::max(hi, c->Mean);
    }
    put(int(r), int(days) + 1, row.Reached ? report::LogDayText(*row.Reached) : ToQString(msg::LogNotReached[lang_]));
    series.push_back(std::move(s));
  }
  table_->setVerticalHeaderLabels(labels);
  table_->resizeColumnsToContents();

  // The chart: a day's width on either side of the first and last day.
  const double day = 86400.0 * 1000;
  // With one day at noon N the axis runs from N minus 24 h to N plus 24 h; with no days it runs
  // from 0 to one day.
  const double x0 = days ? DayX(log_.Days.front()) - day : 0, x1 = days ? DayX(log_.Days.back()) + day : day;
  // The y axis starts at 0 and tops out 10% above the highest mean or goal bound: hi 40 gives 44;
  // with hi 0 the top is 10.
  plot_->SetSeries(std::move(series), {x0, x1, lo, hi > 0 ? hi * 1.1 : 10});
  plot_->SetTitles(ToQString(msg::LogDate[lang_]), ToQString(msg::LogMoisture[lang_]));
}

report::TDryingLogReport TDryingLogWindow::Report() const {
  report::TDryingLogReport r;
  r.Site = details_;
  // The details are fetched each time a report is made.
  if (env_.details) r.Details = env_.details();
  r.Log = log_;
  if (goals_) r.Goals = *goals_;
  r.Lang = lang_;
  r.Made = QDateTime::currentDateTime();
  return r;
}

QString TDryingLogWindow::Note() const { return note_->text(); }

bool TDryingLogWindow::SavePdf() {
  // Returns false without asking for a file when there are no dialogs or no rows.
  if (!env_.dialogs || log_.Rows.empty()) return false;
  QString name = env_.dialogs->SaveFileName(this, pdf_->text(), env_.folder ? env_.folder() : QString(),
                                            ToQString(msg::LogPdfFilter[lang_]));
  if (name.isEmpty()) return false;
  // A name with no suffix gets .pdf: "log" becomes "log.pdf", while "log.txt" is kept as typed.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
  // The question is asked only for an existing file; any answer but yes returns false.
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[lang_])))
    return false;
  return WritePdf(name);
}

bool TDryingLogWindow::WritePdf(const QString& file) {
  try {
    report::ExportDryingLogPdf(file, Report());
  } catch (const EInOutError& e) {
    // The error box is shown only when dialogs exist; false is returned either way.
    if (env_.dialogs)
      env_.dialogs->Error(this, ToQString(msg::CannotWrite[lang_]) + file + QStringLiteral("\n\n") +
                                    ToQString(FileErrorText(e.Error, lang_)));
    return false;
  }
  if (env_.remember) env_.remember(file);
  // The note shows the saved path until the next Fill replaces it.
  note_->setText(ToQString(msg::LogSaved[lang_]) + file);
  return true;
}

void TDryingLogWindow::Print() {
  if (log_.Rows.empty()) return;
  QPrinter printer(QPrinter::HighResolution);
  // Zero margins with setFullPage let PaintDryingLog lay out the whole landscape A4 sheet itself,
  // scaled by the printer's resolution.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
  printer.setFullPage(true);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The page is painted only after the dialog is accepted; the painter ends the job when it goes
  // out of scope.
  QPainter p(&printer);
  report::PaintDryingLog(p, printer, printer.resolution(), Report());
}

void TDryingLogWindow::UpdateTexts() {
  print_->setText(ToQString(msg::LogPrint[lang_]));
  pdf_->setText(ToQString(msg::LogPdf[lang_]));
}

}  // namespace tarn2

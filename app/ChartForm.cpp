/*
 * Shows archived results as a time chart with a statistics table under it, in its own window that
 * follows whatever results it is given. SetResults, SetSelection and SetGoals store their inputs
 * and redo what depends on them. Rebuild groups the given store places into series, by material
 * for the first kind or one series for the other. It places each point at local time and sets the
 * plot's range. UpdateStats counts the selection when it has more than one row, otherwise all
 * places. Hover and click map a screen point back to a store place for the tooltip and the pick
 * callback, and the chart saves as PNG or SVG through one whole-file write.
 */
#include "app/ChartForm.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimeZone>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "app/FailureText.h"
#include "app/ResultPlot.h"
#include "app/StatsPanel.h"
#include "app/SvgPicture.h"
#include "archive/CommentText.h"
#include "archive/NumberText.h"
#include "archive/ResultStats.h"
#include "archive/ResultStore.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/MCU_utils.h"
#include "i18n/AnalysisTexts.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/ScreenPlace.h"
#include "ui/TranslateForm.h"

namespace tarn2 {

namespace {

constexpr qint64 kMeterEpoch = 946684800;  // 2000-01-01 00:00:00, where meter seconds count from

// The axis prints local time: a meter's wall-clock time is placed where the
// local clock read it, so the axis and the table agree. An offset holds
// between the zone's transitions; without them it is looked up once per hour
// of meter time.
class TChartTime {
 public:
  // Subtracting the offset turns the wall-clock reading into the instant the local clock showed
  // it. For example, secs 0 in a zone at +3 h gives (946684800 − 10800)·1000 ms, which the axis
  // prints as local 00:00.
  qint64 X(uint32_t secs) {
    const qint64 utc = kMeterEpoch + qint64(secs);
    // Only a second outside the cached span causes a zone look-up. Because from_ = to_ = 0 at the
    // start, the first call always looks up.
    if (utc < from_ || utc >= to_) LookUp(utc);
    return (utc - offset_) * 1000;
  }

 private:
  void LookUp(qint64 utc) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utc, Qt::UTC);
    offset_ = zone_.offsetFromUtc(at);
    if (zone_.hasTransitions()) {
      // From the last change at or before this second to the next one after it.
      const QTimeZone::OffsetData before = zone_.previousTransition(at.addSecs(1));
      const QTimeZone::OffsetData after = zone_.nextTransition(at);
      from_ = before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : INT64_MIN;
      to_ = after.atUtc.isValid() ? after.atUtc.toSecsSinceEpoch() : INT64_MAX;
      // An answer that does not cover this second falls through to the hourly span.
      if (from_ <= utc && utc < to_) return;
    }
    // For example, utc 946690000 gives from_ 946688400 and to_ 946692000.
    from_ = utc - utc % 3600;  // meter seconds are never before 1970
    to_ = from_ + 3600;
  }

  QTimeZone zone_ = QTimeZone::systemTimeZone();
  qint64 from_ = 0, to_ = 0;  // seconds where offset_ holds
  qint64 offset_ = 0;
};

}  // namespace

TChartForm::TChartForm(TEnv env, QWidget* parent) : QWidget(parent, Qt::Window), env_(std::move(env)) {
  setObjectName(QStringLiteral("ChartForm"));
  setWindowTitle(ToQString(u"График"));
  resize(900, 600);
  auto* col = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  // Each button joins the row in call order, left to right.
  const auto button = [&](QPushButton*& b, const char16_t* text, const char* name) {
    b = new QPushButton(ToQString(text), this);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
  };
  button(resetZoom_, u"Сбросить масштаб", "ChartResetZoom");
  button(savePng_, u"Сохранить PNG...", "ChartSavePng");
  button(saveSvg_, u"Сохранить SVG...", "ChartSaveSvg");
  buttons->addStretch(1);
  col->addLayout(buttons);

  split_ = new QSplitter(Qt::Vertical, this);
  view_ = new TResultPlot(split_);
  view_->setObjectName(QStringLiteral("ChartView"));
  // Hovering shows a result's text. A click on a point hands its store place to the pick callback,
  // when one is set.
  view_->onHover = [this](QPoint at) { HoverAt(at); };
  view_->onClick = [this](QPoint at) {
    const int64_t place = PlaceAt(at);
    if (place >= 0 && env_.pick) env_.pick(size_t(place));
  };
  stats_ = new TStatsPanel(split_);
  split_->addWidget(view_);
  split_->addWidget(stats_);
  split_->setStretchFactor(0, 3);
  split_->setStretchFactor(1, 1);
  // The statistics table asks for more room than it needs; the chart comes first.
  view_->setMinimumHeight(240);
  stats_->setMinimumHeight(120);
  split_->setSizes({420, 160});
  col->addWidget(split_, 1);

  connect(resetZoom_, &QPushButton::clicked, this, [this] { ResetZoom(); });
  connect(savePng_, &QPushButton::clicked, this, [this] { SaveAs(false); });
  connect(saveSvg_, &QPushButton::clicked, this, [this] { SaveAs(true); });
  // The SVG button is hidden where SVG pictures cannot be made.
  saveSvg_->setVisible(SvgPicturesSupported());
  // The platform's copy keys copy the statistics from anywhere in the window.
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, [this] { stats_->Copy(); });
  // Sets the axis titles before any results arrive.
  UpdateTexts();
}

TChartForm::~TChartForm() = default;

void TChartForm::SetResults(std::shared_ptr<const TResultStore> store, int grad, std::vector<size_t> places) {
  store_ = std::move(store);
  grad_ = grad;
  // Places are kept only together with a store, so a null store empties both the plot and the
  // statistics.
  places_ = store_ ? std::move(places) : std::vector<size_t>{};
  // New results drop the old selection; the caller sets it again afterwards.
  selected_.clear();
  Rebuild();
  UpdateStats();
}

void TChartForm::SetSelection(std::vector<size_t> places) {
  selected_ = std::move(places);
  // A selection changes only the statistics, not the plotted series.
  UpdateStats();
}

void TChartForm::SetGoals(std::shared_ptr<const TDryingGoals> goals) {
  goals_ = std::move(goals);
  Rebuild();
  UpdateStats();
}

void TChartForm::Rebuild() {
  // Counts the plotted points; the empty-range case below depends on it.
  points_ = 0;
  const std::vector<TArchResult>* store = store_ ? &store_->Results() : nullptr;
  std::map<std::u16string, size_t> byName;
  std::vector<TResultPlot::TSeries> found;
  std::vector<std::vector<std::pair<qint64, size_t>>> points;
  TChartTime time;
  double lo = 0, hi = 0;
  qint64 first = 0, last = 0;
  for (size_t place : places_) {
    // Places past the store's end are skipped, not plotted.
    if (!store || place >= store->size()) continue;
    const TBaseResult& r = (*store)[place].data;
    // The series key is the material name for the first kind. Every other result shares the kind's
    // name and so falls into one series.
    const std::u16string name = grad_ == 0 ? r.MaterialName() : std::u16string(msg::KindNames[1][TLang(lang_)]);
    // try_emplace keeps the first index for a name, and later results with that name join its
    // series.
    auto [it, added] = byName.try_emplace(name, found.size());
    if (added) {
      found.emplace_back().name = ToQString(name);  // a nameless one is named by UpdateTexts
      points.emplace_back();
    }
    const qint64 x = time.X(r.datetime);
    const double y = r.ShownValue();
    // The first point seeds both the time range and the value range.
    if (points_ == 0) first = last = x, lo = hi = y;
    first = std::min(first, x), last = std::max(last, x);
    lo = std::min(lo, y), hi = std::max(hi, y);
    points[it->second].emplace_back(x, place);
    ++points_;
  }
  // Series in the order of their names, as the statistics list them; their
  // points in time order, which the plot's look-ups rely on.
  std::vector<TResultPlot::TSeries> series;
  series.reserve(found.size());
  // byName is a std::map, so series come out sorted by name, with the empty name first.
  for (const auto& [unused, index] : byName) {
    auto& pts = points[index];
    // A stable sort keeps the store order among points with equal times.
    std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    TResultPlot::TSeries& s = series.emplace_back();
    s.name = std::move(found[index].name);
    s.points.reserve(pts.size());
    s.places.reserve(pts.size());
    for (const auto& [x, place] : pts) {
      s.points.emplace_back(qreal(x), (*store)[place].data.ShownValue());
      s.places.push_back(place);
    }
    // Goals apply only to the first kind and are looked up by the series' material name.
    if (const TDryingGoal* goal = goals_ && grad_ == 0 ? goals_->Find((*store)[pts.front().second].data.MaterialName())
                                                       : nullptr) {
      s.goalMin = goal->Min, s.goalMax = goal->Max;
      // The band is in view with the points.
      for (const std::optional<double>& bound : {goal->Min, goal->Max})
        if (bound) lo = std::min(lo, *bound), hi = std::max(hi, *bound);
    }
  }
  // A lone point, or equal values, still get a range to stand in.
  const qint64 hour = 3600 * 1000;
  // With no points, the axis shows the last 24 hours and values from 0 to 100.
  if (points_ == 0) first = QDateTime::currentMSecsSinceEpoch() - 24 * hour, last = first + 24 * hour, lo = 0, hi = 100;
  // A span shorter than an hour is widened by an hour, so a lone point at x gets x ± 30 min.
  if (last - first < hour) first -= hour / 2, last += hour / 2;
  // Values are padded by 5% of their span: 20–60 becomes 18–62. Equal values are padded by 1.
  const double pad = hi > lo ? (hi - lo) * 0.05 : 1.0;
  // Time is padded by 1% of the span on each side.
  const double xpad = double(last - first) * 0.01;
  view_->SetSeries(std::move(series), {double(first) - xpad, double(last) + xpad, lo - pad, hi + pad});
  UpdateTexts();
}

int64_t TChartForm::PlaceAt(QPoint at) const {
  const auto [series, index] = view_->PointAt(at);
  // Returns −1 when no point is under the cursor; otherwise the store place of that point.
  return series < 0 ? -1 : int64_t(view_->Series()[size_t(series)].places[index]);
}

void TChartForm::HoverAt(QPoint at) {
  const int64_t place = PlaceAt(at);
  if (place < 0)
    QToolTip::hideText();
  else
    QToolTip::showText(view_->mapToGlobal(at), PointText(size_t(place)), view_);
}

QString TChartForm::PointText(size_t place) const {
  // A place missing from the store gives an empty text.
  if (!store_ || place >= store_->size()) return {};
  const TArchResult& a = (*store_)[place];
  const TBaseResult& r = a.data;
  const TLang lang = TLang(lang_);
  const int grad = r.Grad();
  const TDevDateTime when = DevSecsToDevDateTime(r.datetime);
  char16_t buf[kNumberTextMax];
  QStringList lines;
  // Each line is this kind's column header followed by the value, so the tooltip reads like the
  // table row.
  const auto line = [&](int col, const QString& value) {
    lines << ToQString(msg::ResultHeaders[grad][col][lang]) + QStringLiteral(": ") + value;
  };
  line(0, QString::fromStdString(DevDateToStr(when)));
  line(1, QString::fromStdString(DevTimeToStr(when)));
  line(2, QString::number(r.Num));
  // The first kind shows material and moisture in columns 3 and 4; the other kind shows its delta
  // T in column 3.
  if (grad == 0) {
    line(3, ToQString(r.MaterialName()));
    line(4, ToQString({buf, FormatMoisture(r.data, buf)}));
  } else {
    line(3, ToQString({buf, FormatDeltaT(r.data, buf)}));
  }
  lines << ToQString(msg::ReportComment[lang]) + QStringLiteral(": ") + ToQString(JoinedCommentLines(a.Comment, u"\n"));
  return lines.join(QLatin1Char('\n'));
}

void TChartForm::UpdateStats() {
  const std::vector<TArchResult> none;
  const std::vector<TArchResult>& store = store_ ? store_->Results() : none;
  // A selection counts only from two rows up; a single selected row falls back to all places.
  const bool selected = selected_.size() > 1;
  const std::vector<size_t>& rows = selected ? selected_ : places_;
  std::vector<TStatsRow> stats = ComputeStats(store, rows, grad_);
  std::vector<std::optional<TGoalCounts>> counts;
  // Goal counts are made only when goals are set.
  if (goals_) counts = ComputeGoalCounts(store, rows, grad_, stats, *goals_);
  stats_->Show(std::move(stats), selected, rows.size(), std::move(counts));
  // Runs once, at the first non-empty statistics while the window is visible.
  if (!statsFitted_ && isVisible() && !rows.empty()) FitStats();
}

// Once, at the first statistics on screen: the window grows so that the
// table shows its columns side by side and a few materials under its
// header, as far as the screen allows.
void TChartForm::FitStats() {
  statsFitted_ = true;
  // A maximized or full-screen window is left alone, yet still counts as fitted.
  if (isMaximized() || isFullScreen()) return;
  const QSize want = stats_->Wanted(kStatsRows);
  const int wider = std::max(0, want.width() - stats_->width());
  const int taller = std::max(0, want.height() - stats_->height());
  if (!wider && !taller) return;
  const QList<int> sizes = split_->sizes();
  resize(width() + wider, height() + taller);
  // The added height goes to the statistics pane, so the chart keeps its share.
  if (taller && sizes.size() == 2) split_->setSizes({sizes[0], sizes[1] + taller});
  // Keeps the grown window on the screen.
  FitOnScreen(this);
}

void TChartForm::UpdateTexts() {
  const TLang lang = TLang(lang_);
  view_->SetTitles(ToQString(msg::ChartTimeAxis[lang]),
                   ToQString(msg::ResultHeaders[grad_ == 0 ? 0 : 1][grad_ == 0 ? 4 : 3][lang]));
  if (grad_ != 0) {
    // Every series is renamed, since for this kind they all share the kind's name.
    for (size_t i = 0; i < view_->Series().size(); ++i) view_->SetSeriesName(i, ToQString(msg::KindNames[1][lang]));
    return;
  }
  // Results without a material name read as in the filter and the
  // statistics; their series sorts first, by the empty name.
  const std::vector<TResultPlot::TSeries>& series = view_->Series();
  if (store_ && !series.empty() && !series.front().places.empty()) {
    const size_t place = series.front().places.front();
    // Only the first series can be nameless, because the empty name sorts first in byName.
    if (place < store_->size() && (*store_)[place].data.MaterialName().empty())
      view_->SetSeriesName(0, ToQString(msg::FilterNoName[lang]));
  }
}

void TChartForm::SetLanguage(int32_t value) {
  stats_->ClearOwnTexts();
  // The callback stores the new language in lang_, which the panel and texts below read.
  SetFormLanguage(this, lang_, value, env_.translateSink, [this](TLang lang) { lang_ = lang; });
  stats_->SetLanguage(TLang(lang_));
  UpdateTexts();
}

void TChartForm::ResetZoom() { view_->ResetZoom(); }

void TChartForm::SaveAs(bool svg) {
  if (!env_.dialogs) return;
  const TLang lang = TLang(lang_);
  const QPushButton* b = svg ? saveSvg_ : savePng_;
  // Without dialogs there is no save. The dialog is titled with the clicked button's text.
  QString name = env_.dialogs->SaveFileName(this, b->text(), env_.folder ? env_.folder() : QString(),
                                            ToQString((svg ? msg::SvgFilter : msg::PngFilter)[lang]));
  if (name.isEmpty()) return;
  const QString suffix = svg ? QStringLiteral("svg") : QStringLiteral("png");
  // A name without the matching suffix gets it added, so "chart" becomes "chart.png" while
  // "chart.PNG" stays as it is.
  if (QFileInfo(name).suffix().compare(suffix, Qt::CaseInsensitive) != 0) name += QLatin1Char('.') + suffix;
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[lang]))) return;
  try {
    SavePicture(name);
  } catch (const EInOutError& e) {
    env_.dialogs->Error(this, FileFailureText(msg::CannotWrite, name, e.Error, lang));
    return;
  }
  // The folder is remembered only after a successful write.
  if (env_.remember) env_.remember(name);
}

void TChartForm::SavePicture(const QString& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The type follows the final suffix, which SaveAs has already made match the button.
  const bool svg = QFileInfo(file).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
  if (svg) {
    PaintSvg(buffer, view_->size(), windowTitle(),
             [this](QPainter& painter) { view_->Paint(painter, view_->size(), true); });
  } else {
    // The image is sized in device pixels and painted in logical ones, so the PNG has the screen's
    // scale.
    QImage image(view_->size() * view_->devicePixelRatioF(), QImage::Format_RGB32);
    image.setDevicePixelRatio(view_->devicePixelRatioF());
    QPainter painter(&image);
    view_->Paint(painter, view_->size(), false);
    painter.end();
    image.save(&buffer, "PNG");
  }
  // An empty buffer means nothing was drawn or encoded. It is raised as an I/O error for this
  // file, which SaveAs then reports.
  if (bytes.isEmpty()) {
    const std::string text = "the picture could not be drawn";
    throw EInOutError(text, TError(TFailure::IoError, file.toStdString(), text));
  }
  // Written whole or not at all.
  WriteWholeFile(TextPath(file.toStdString()), std::string_view(bytes.constData(), size_t(bytes.size())));
}

}  // namespace tarn2

#include "app/ChartForm.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTimeZone>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/StatsPanel.h"
#include "archive/CommentText.h"
#include "archive/NumberText.h"
#include "archive/ResultFilter.h"
#include "archive/ResultStats.h"
#include "device/Tarn2Base.h"
#include "i18n/AnalysisTexts.h"
#include "i18n/TranslateForm.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"

namespace tarn2 {

namespace {

constexpr qint64 kMeterEpoch = 946684800;  // 2000-01-01 00:00:00, where meter seconds count from
constexpr qreal kMarkerSize = 5;

// The axis prints local time: a meter's wall-clock time is placed where the
// local clock read it, so the axis and the table agree. Offsets are looked
// up once per hour of meter time.
class TChartTime {
 public:
  qint64 X(uint32_t secs) {
    const uint32_t hour = secs / 3600;
    if (hour != hour_) {
      hour_ = hour;
      const qint64 utc = kMeterEpoch + qint64(secs);
      offset_ = zone_.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
    }
    return (kMeterEpoch + qint64(secs) - offset_) * 1000;
  }

 private:
  QTimeZone zone_ = QTimeZone::systemTimeZone();
  uint32_t hour_ = UINT32_MAX;
  qint64 offset_ = 0;
};

}  // namespace

// One series: its points' store places, in the order of its points.
struct TChartForm::TSeriesPlaces {
  QXYSeries* series = nullptr;
  std::vector<qint64> x;       // ascending
  std::vector<size_t> places;  // parallel to x
};

void TZoomChartView::ZoomAbout(QPointF at, int steps) {
  QChart* c = chart();
  if (!c || steps == 0) return;
  const qreal factor = std::pow(kWheelStep, steps);
  const QPointF p = c->mapFromScene(mapToScene(at.toPoint()));
  const QRectF area = c->plotArea();
  if (!area.contains(p)) return c->zoom(factor);
  // The point under the pointer stays where it is.
  const QRectF r(p.x() - (p.x() - area.left()) / factor, p.y() - (p.y() - area.top()) / factor, area.width() / factor,
                 area.height() / factor);
  c->zoomIn(r);
}

void TZoomChartView::mouseMoveEvent(QMouseEvent* e) {
  QChartView::mouseMoveEvent(e);
  if (e->buttons() == Qt::NoButton && onHover) onHover(e->position().toPoint());
}

void TZoomChartView::mousePressEvent(QMouseEvent* e) {
  pressedAt_ = e->button() == Qt::LeftButton ? e->position().toPoint() : QPoint(-1, -1);
  QChartView::mousePressEvent(e);
}

void TZoomChartView::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const bool click = e->button() == Qt::LeftButton && pressedAt_.x() >= 0 &&
                     (at - pressedAt_).manhattanLength() < QApplication::startDragDistance();
  QChartView::mouseReleaseEvent(e);
  if (click && onClick) onClick(at);
}

void TZoomChartView::wheelEvent(QWheelEvent* e) {
  const int steps = e->angleDelta().y() / 120;
  if (steps == 0) return QChartView::wheelEvent(e);
  ZoomAbout(e->position(), steps);
  e->accept();
}

TChartForm::TChartForm(TEnv env, QWidget* parent) : QWidget(parent, Qt::Window), env_(std::move(env)) {
  setObjectName(QStringLiteral("ChartForm"));
  setWindowTitle(ToQString(u"График"));
  resize(900, 600);
  auto* col = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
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

  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->setAnimationOptions(QChart::NoAnimation);
  MakeAxes();
  split_ = new QSplitter(Qt::Vertical, this);
  view_ = new TZoomChartView(chart_, split_);
  view_->setObjectName(QStringLiteral("ChartView"));
  view_->setRubberBand(QChartView::RectangleRubberBand);
  view_->setRenderHint(QPainter::Antialiasing, false);
  view_->setMouseTracking(true);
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
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, [this] { stats_->Copy(); });
  UpdateTexts();
}

TChartForm::~TChartForm() = default;

void TChartForm::SetResults(std::shared_ptr<TTarn2Base> link, int grad, std::vector<size_t> places) {
  link_ = std::move(link);
  grad_ = grad;
  places_ = link_ ? std::move(places) : std::vector<size_t>{};
  selected_.clear();
  Rebuild();
  UpdateStats();
}

void TChartForm::SetSelection(std::vector<size_t> places) {
  selected_ = std::move(places);
  UpdateStats();
}

// Axes are made anew after the series: a date axis added to a chart before
// its series and kept over a change of them is never drawn.
void TChartForm::MakeAxes() {
  for (QAbstractAxis* a : chart_->axes()) {
    chart_->removeAxis(a);
    delete a;
  }
  timeAxis_ = new QDateTimeAxis;
  timeAxis_->setFormat(QStringLiteral("dd.MM.yy hh:mm"));
  timeAxis_->setTickCount(6);
  valueAxis_ = new QValueAxis;
  valueAxis_->setLabelFormat(QStringLiteral("%.1f"));
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(valueAxis_, Qt::AlignLeft);
  for (QAbstractSeries* s : chart_->series()) {
    s->attachAxis(timeAxis_);
    s->attachAxis(valueAxis_);
  }
}

void TChartForm::Rebuild() {
  chart_->removeAllSeries();
  series_.clear();
  points_ = 0;
  const std::vector<TArchResult>* store = link_ ? &link_->fArchive : nullptr;
  // Series in the order of their names, as the statistics list them.
  std::map<std::u16string, size_t> byName;
  std::vector<std::u16string> names;
  std::vector<std::vector<std::pair<qint64, size_t>>> points;
  TChartTime time;
  double lo = 0, hi = 0;
  qint64 first = 0, last = 0;
  for (size_t place : places_) {
    if (!store || place >= store->size()) continue;
    const TBaseResult& r = (*store)[place].data;
    const std::u16string name = grad_ == 0 ? MaterialText(r) : std::u16string(msg::KindNames[1][TLang(lang_)]);
    auto [it, added] = byName.try_emplace(name, names.size());
    if (added) {
      names.push_back(name);
      points.emplace_back();
    }
    const qint64 x = time.X(r.datetime);
    const double y = ResultValue(r);
    if (points_ == 0) first = last = x, lo = hi = y;
    first = std::min(first, x), last = std::max(last, x);
    lo = std::min(lo, y), hi = std::max(hi, y);
    points[it->second].emplace_back(x, place);
    ++points_;
  }
  // Series in the order of their names; their points in time order.
  for (const auto& [unused, index] : byName) {
    auto& pts = points[index];
    std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Markers of a line series without its line: a scatter series makes an
    // item of every marker, which takes seconds for 65,535 of them.
    auto* s = new QLineSeries;
    s->setName(names[index].empty() ? QStringLiteral("\u2014") : ToQString(names[index]));
    s->setPointsVisible(true);
    s->setMarkerSize(kMarkerSize);
    s->setUseOpenGL(false);
    TSeriesPlaces sp;
    sp.series = s;
    QList<QPointF> list;
    list.reserve(qsizetype(pts.size()));
    sp.x.reserve(pts.size());
    sp.places.reserve(pts.size());
    for (const auto& [x, place] : pts) {
      list.append(QPointF(qreal(x), ResultValue((*store)[place].data)));
      sp.x.push_back(x);
      sp.places.push_back(place);
    }
    s->replace(list);
    chart_->addSeries(s);
    QPen pen = s->pen();  // the theme's colour, for the markers only
    pen.setStyle(Qt::NoPen);
    s->setPen(pen);
    series_.push_back(std::move(sp));
  }
  // A lone point, or equal values, still get a range to stand in.
  MakeAxes();
  const qint64 hour = 3600 * 1000;
  if (points_ == 0) first = QDateTime::currentMSecsSinceEpoch() - 24 * hour, last = first + 24 * hour, lo = 0, hi = 100;
  if (last - first < hour) first -= hour / 2, last += hour / 2;
  const double pad = hi > lo ? (hi - lo) * 0.05 : 1.0;
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
  valueAxis_->setRange(lo - pad, hi + pad);
  chart_->zoomReset();
  UpdateTexts();
}

int64_t TChartForm::PlaceOf(const QXYSeries* series, QPointF point) const {
  for (const TSeriesPlaces& sp : series_) {
    if (sp.series != series) continue;
    // The point is one of the series' own: its x is exact; among results
    // at the same moment the nearest value wins.
    const qint64 x = qint64(std::llround(point.x()));
    auto it = std::lower_bound(sp.x.begin(), sp.x.end(), x);
    int64_t best = -1;
    double bestDy = 0;
    for (; it != sp.x.end() && *it == x; ++it) {
      const size_t i = size_t(it - sp.x.begin());
      const double dy = std::abs(series->at(qsizetype(i)).y() - point.y());
      if (best < 0 || dy < bestDy) best = int64_t(sp.places[i]), bestDy = dy;
    }
    return best;
  }
  return -1;
}

int64_t TChartForm::PlaceAt(QPoint at) const {
  const QPointF inChart = chart_->mapFromScene(view_->mapToScene(at));
  if (!chart_->plotArea().adjusted(-kMarkerSize, -kMarkerSize, kMarkerSize, kMarkerSize).contains(inChart)) return -1;
  const qreal reach = kMarkerSize;  // pixels
  int64_t best = -1;
  qreal bestDist = reach * reach;
  for (const TSeriesPlaces& sp : series_) {
    // The points within reach along x, by the series' own scale.
    const QPointF lo = chart_->mapToValue(inChart - QPointF(reach, 0), sp.series);
    const QPointF hi = chart_->mapToValue(inChart + QPointF(reach, 0), sp.series);
    auto it = std::lower_bound(sp.x.begin(), sp.x.end(), qint64(std::floor(std::min(lo.x(), hi.x()))));
    const qint64 end = qint64(std::ceil(std::max(lo.x(), hi.x())));
    for (; it != sp.x.end() && *it <= end; ++it) {
      const size_t i = size_t(it - sp.x.begin());
      const QPointF d = chart_->mapToPosition(sp.series->at(qsizetype(i)), sp.series) - inChart;
      const qreal dist = d.x() * d.x() + d.y() * d.y();
      if (dist <= bestDist) best = int64_t(sp.places[i]), bestDist = dist;
    }
  }
  return best;
}

void TChartForm::HoverAt(QPoint at) {
  const int64_t place = PlaceAt(at);
  if (place < 0)
    QToolTip::hideText();
  else
    QToolTip::showText(view_->viewport()->mapToGlobal(at), PointText(size_t(place)), view_);
}

QString TChartForm::PointText(size_t place) const {
  if (!link_ || place >= link_->fArchive.size()) return {};
  const TArchResult& a = link_->fArchive[place];
  const TBaseResult& r = a.data;
  const TLang lang = TLang(lang_);
  const int grad = r.Grad();
  const TDevDateTime when = DevSecsToDevDateTime(r.datetime);
  char16_t buf[kNumberTextMax];
  QStringList lines;
  const auto line = [&](int col, const QString& value) {
    lines << ToQString(msg::ResultHeaders[grad][col][lang]) + QStringLiteral(": ") + value;
  };
  line(0, QString::fromStdString(DevDateToStr(when)));
  line(1, QString::fromStdString(DevTimeToStr(when)));
  line(2, QString::number(r.Num));
  if (grad == 0) {
    line(3, ToQString(MaterialText(r)));
    line(4, ToQString({buf, FormatMoisture(r.data, buf)}));
  } else {
    line(3, ToQString({buf, FormatDeltaT(r.data, buf)}));
  }
  QStringList comment;
  for (const std::u16string& l : LinesFromComment(a.Comment)) comment << ToQString(l);
  lines << ToQString(msg::ReportComment[lang]) + QStringLiteral(": ") + comment.join(QLatin1Char('\n'));
  return lines.join(QLatin1Char('\n'));
}

void TChartForm::UpdateStats() {
  const std::vector<TArchResult> none;
  const std::vector<TArchResult>& store = link_ ? link_->fArchive : none;
  const bool selected = selected_.size() > 1;
  const std::vector<size_t>& rows = selected ? selected_ : places_;
  stats_->Show(ComputeStats(store, rows, grad_), selected, rows.size());
}

void TChartForm::UpdateTexts() {
  const TLang lang = TLang(lang_);
  timeAxis_->setTitleText(ToQString(msg::ChartTimeAxis[lang]));
  valueAxis_->setTitleText(ToQString(msg::ResultHeaders[grad_ == 0 ? 0 : 1][grad_ == 0 ? 4 : 3][lang]));
  if (grad_ != 0)
    for (const TSeriesPlaces& sp : series_) sp.series->setName(ToQString(msg::KindNames[1][lang]));
}

void TChartForm::SetLanguage(int32_t value) {
  stats_->ClearOwnTexts();
  SetFormLanguage(this, lang_, value, env_.translateSink, [this](TLang lang) { lang_ = lang; });
  stats_->SetLanguage(TLang(lang_));
  UpdateTexts();
}

void TChartForm::ResetZoom() { chart_->zoomReset(); }

void TChartForm::SaveAs(bool svg) {
  if (!env_.dialogs) return;
  const TLang lang = TLang(lang_);
  const QPushButton* b = svg ? saveSvg_ : savePng_;
  QString name = env_.dialogs->SaveFileName(this, b->text(), env_.folder ? env_.folder() : QString(),
                                            ToQString((svg ? msg::SvgFilter : msg::PngFilter)[lang]));
  if (name.isEmpty()) return;
  const QString suffix = svg ? QStringLiteral("svg") : QStringLiteral("png");
  if (QFileInfo(name).suffix().compare(suffix, Qt::CaseInsensitive) != 0) name += QLatin1Char('.') + suffix;
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[lang]))) return;
  if (SavePicture(name) && env_.remember) env_.remember(name);
}

bool TChartForm::SavePicture(const QString& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool svg = QFileInfo(file).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
  if (svg) {
    QSvgGenerator gen;
    gen.setOutputDevice(&buffer);
    gen.setSize(view_->size());
    gen.setViewBox(QRect(QPoint(0, 0), view_->size()));
    gen.setTitle(windowTitle());
    QPainter painter(&gen);
    view_->render(&painter);
  } else {
    view_->grab().save(&buffer, "PNG");
  }
  // Written whole or not at all.
  QSaveFile out(file);
  const bool ok =
      !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
  if (!ok && env_.dialogs)
    env_.dialogs->Error(this, ToQString(msg::CannotWrite[TLang(lang_)]) + file +
                                  (out.errorString().isEmpty() ? QString() : QStringLiteral(": ") + out.errorString()));
  return ok;
}

}  // namespace tarn2

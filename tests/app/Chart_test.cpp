// The chart window: it draws the results the table shows and follows them,
// zooms, names a point under the pointer, picks a clicked point's row,
// writes pictures, and keeps the statistics of the shown or selected rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimeZone>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "AnalysisWindow.h"
#include "app/ChartForm.h"
#include "app/ResultPlot.h"
#include "app/StatsPanel.h"
#include "app/SvgPicture.h"
#include "archive/ResultFilter.h"
#include "archive/ResultStats.h"
#include "device/Tarn2Base.h"
#include "i18n/AnalysisTexts.h"
#include "support/FakeComPort.h"

namespace tarn2::test {
namespace {

class Chart : public ::testing::Test, public TAnalysisWindow {
 protected:
  void SetUp() override {
    Start();
    w.Action("ActionChart")->trigger();
    chart = Child<TChartForm>(f(), "ChartForm");
    ASSERT_TRUE(chart->isVisible());
  }
  TChartForm* chart = nullptr;

  TResultPlot* Plot() { return chart->View(); }
  QStringList SeriesNames() {
    QStringList out;
    for (const TResultPlot::TSeries& s : Plot()->Series()) out << s.name;
    return out;
  }
  const TResultPlot::TSeries& Series(size_t i) { return Plot()->Series().at(i); }
  // Where a point of a series lies in the plot widget.
  QPoint At(size_t series, size_t i) { return Plot()->ToPixel(Series(series).points.at(i)).toPoint(); }
  QStringList StatsCells(int col) {
    auto* table = Child<QTableWidget>(*chart, "StatsTable");
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, col)->text();
    return out;
  }
};

// One series per material, in name order, with as many points as the table has rows.
TEST_F(Chart, DrawsTheShownResultsPerMaterial) {
  EXPECT_EQ(SeriesNames(), (QStringList{QStringLiteral("Birch"), QStringLiteral("Oak"), QStringLiteral("Pine")}));
  EXPECT_EQ(chart->Points(), OfKind(0));
  EXPECT_EQ(Plot()->ValueTitle(), QStringLiteral("Влажность, %"));
  // Every point is a result of its series' material, at its value, in time order.
  size_t points = 0;
  for (const TResultPlot::TSeries& s : Plot()->Series()) {
    ASSERT_EQ(s.points.size(), s.places.size());
    points += s.points.size();
    for (size_t k = 0; k < s.points.size(); ++k) {
      const TBaseResult& r = Store()[s.places[k]].data;
      EXPECT_EQ(QString::fromStdU16String(r.MaterialName()), s.name);
      EXPECT_DOUBLE_EQ(s.points[k].y(), r.ShownValue());
      if (k > 0) {
        EXPECT_LE(s.points[k - 1].x(), s.points[k].x());
      }
    }
  }
  EXPECT_EQ(points, chart->Points());
  // The whole of them lies inside the plot.
  for (const TResultPlot::TSeries& s : Plot()->Series())
    for (const QPointF& p : s.points) {
      EXPECT_GE(p.x(), Plot()->Whole().x0);
      EXPECT_LE(p.x(), Plot()->Whole().x1);
      EXPECT_GE(p.y(), Plot()->Whole().y0);
      EXPECT_LE(p.y(), Plot()->Whole().y1);
    }
}

// The chart follows what the table shows.
TEST_F(Chart, FollowsTheShownResults) {
  struct TStep {
    const char* name;
    std::function<void()> act;
    std::function<size_t()> points;
  };
  const TStep steps[] = {
      {"filter", [&] { SetMaterial("Oak"); },
       [&] {
         return Expected({0, "Oak"}).size();
       }},
      {"deletion",
       [&] {
         Select(1, 2);
         w.Action("ActionRemove")->trigger();
       },
       [&] {
         return Expected({0, "Oak"}).size();
       }},
      {"undo", [&] { w.Action("ActionUndoDelete")->trigger(); },
       [&] {
         return Expected({0, "Oak"}).size();
       }},
      {"graduation tab", [&] { w.TabControlTable()->setCurrentIndex(1); }, [&] { return OfKind(1); }},
      {"filter cleared", [&] { Child<QToolButton>(f(), "FilterClear")->click(); }, [&] { return OfKind(1); }},
      {"close",
       [&] {
         w.env.dialogs.No();  // the undone deletion is not saved
         w.Action("ActionCloseFile")->trigger();
       },
       [] { return size_t(0); }},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(chart->Points(), s.points());
  }
}

TEST_F(Chart, GraduationResultsHaveTheirOwnAxis) {
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(SeriesNames(), QStringList{QStringLiteral("Градуировка")});
  EXPECT_EQ(Plot()->ValueTitle(), QStringLiteral("dT, мкс"));
  EXPECT_EQ(StatsCells(0), QStringList{QStringLiteral("-")});
}

TEST_F(Chart, SwitchesLanguageWithTheWindow) {
  Child<QAction>(f(), "smEN")->trigger();
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("Chart"));
  EXPECT_EQ(Child<QPushButton>(*chart, "ChartResetZoom")->text(), QStringLiteral("Reset zoom"));
  EXPECT_EQ(Plot()->ValueTitle(), QStringLiteral("Humidity, %"));
  EXPECT_EQ(Plot()->TimeTitle(), QStringLiteral("Date and time"));
  EXPECT_EQ(Child<QTableWidget>(*chart, "StatsTable")->horizontalHeaderItem(2)->text(), QStringLiteral("Mean"));
  EXPECT_TRUE(Child<QLabel>(*chart, "StatsScope")->text().startsWith(QStringLiteral("All shown results: ")));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(QLatin1Char('|')).toStdString();
  Child<QAction>(f(), "smRU")->trigger();
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("График"));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(QLatin1Char('|')).toStdString();
}

// A language switch after the rows are shown refits the columns to the new
// headers: the Russian ones are longer than the English.
TEST(StatsPanel, HeadersOfANewLanguageFitTheirColumns) {
  TStatsPanel panel;
  panel.SetLanguage(enUS);
  TStatsRow row;
  row.Material = u"Oak";
  row.Count = 2;
  panel.Show({row}, false, 2);
  panel.SetLanguage(ruRU);
  auto* stats = Child<QTableWidget>(panel, "StatsTable");
  for (int c = 0; c + 1 < stats->columnCount(); ++c)
    EXPECT_GE(stats->columnWidth(c), stats->horizontalHeader()->sectionSizeHint(c)) << c;
}

// A material without a name reads in the statistics as in the filter, in
// the language of the panel and after a switch; the copy keeps it empty.
TEST(StatsPanel, NamelessMaterialReadsAsInTheFilter) {
  for (const TLang first : {ruRU, enUS}) {
    const TLang second = first == ruRU ? enUS : ruRU;
    SCOPED_TRACE(first);
    TStatsPanel panel;
    panel.SetLanguage(first);
    TStatsRow nameless, oak;
    nameless.Count = oak.Count = 1;
    oak.Material = u"Oak";
    panel.Show({nameless, oak}, false, 2);
    auto* stats = Child<QTableWidget>(panel, "StatsTable");
    ASSERT_EQ(stats->rowCount(), 2);
    EXPECT_EQ(stats->item(0, 0)->text(), QString::fromStdU16String(msg::FilterNoName[first]));
    EXPECT_EQ(stats->item(1, 0)->text(), QStringLiteral("Oak"));
    panel.SetLanguage(second);
    EXPECT_EQ(stats->item(0, 0)->text(), QString::fromStdU16String(msg::FilterNoName[second]));
    EXPECT_EQ(stats->item(1, 0)->text(), QStringLiteral("Oak"));
    EXPECT_EQ(panel.Text(), StatsTsv({nameless, oak}));
  }
}

// Results without a material name: their series reads in the legend as in
// the filter and the statistics, and follows a language switch.
TEST(ChartLegend, NamelessMaterialReadsAsInTheFilter) {
  TAnalysisWindow a;
  std::vector<TBaseResult> results = MixedResults(12);
  for (size_t i = 0; i < results.size(); i += 4) results[i].MatName.fill(0);
  a.Start(std::move(results));
  a.w.Action("ActionChart")->trigger();
  auto* chart = Child<TChartForm>(a.f(), "ChartForm");
  const auto names = [&] {
    QStringList out;
    for (const TResultPlot::TSeries& s : chart->View()->Series()) out << s.name;
    return out;
  };
  EXPECT_EQ(names(), (QStringList{QStringLiteral("(без названия)"), QStringLiteral("Birch"), QStringLiteral("Oak"),
                                  QStringLiteral("Pine")}));
  Child<QAction>(a.f(), "smEN")->trigger();
  EXPECT_EQ(names().value(0), QStringLiteral("(no name)"));
  EXPECT_EQ(names().value(1), QStringLiteral("Birch"));
}

// Materials sharing a goal share its band: drawn once it stays as light as
// one material's, and the points stand on top of it.
TEST(ResultPlot, SharedGoalIsOneTranslucentBand) {
  TResultPlot plot(nullptr);
  plot.resize(640, 420);
  const double t0 = 1.7e12, t1 = t0 + 864e5;
  std::vector<TResultPlot::TSeries> series(8);
  for (size_t i = 0; i < series.size(); ++i) {
    series[i].name = QString::number(i);
    series[i].goalMin = 40.0, series[i].goalMax = 60.0;
  }
  series[0].points = {{(t0 + t1) / 2, 50.0}};
  series[0].places = {0};
  series[5].goalMax = std::nullopt;  // a goal of its own: its line alone
  series[6].goalMin = series[6].goalMax = std::nullopt;
  plot.SetSeries(series, {t0, t1, 0, 100});

  const std::vector<TResultPlot::TGoalBand> bands = plot.GoalBands();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].min, 40.0);
  EXPECT_EQ(bands[0].max, 60.0);
  EXPECT_EQ(bands[0].series, (std::vector<size_t>{0, 1, 2, 3, 4, 7}));
  EXPECT_EQ(bands[1].min, 40.0);
  EXPECT_FALSE(bands[1].max);
  EXPECT_EQ(bands[1].series, std::vector<size_t>{5});

  QImage image(plot.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  plot.Paint(painter, plot.size(), false);
  painter.end();
  // The lightest pixel along a row inside the band, off the grid lines.
  const QRect area = plot.PlotArea();
  const int row = int(plot.ToPixel({t0, 55.0}).y());
  QColor lightest(Qt::black);
  for (int x = area.left() + 2; x < area.right() - 2; ++x)
    if (image.pixelColor(x, row).lightness() > lightest.lightness()) lightest = image.pixelColor(x, row);
  const QColor base = plot.palette().base().color();
  for (const auto& [tint, paper] : {std::pair{lightest.red(), base.red()}, std::pair{lightest.green(), base.green()},
                                    std::pair{lightest.blue(), base.blue()}})
    EXPECT_LE(std::abs(paper - tint), 45) << lightest.name().toStdString();
  EXPECT_NE(lightest, base);
  const QPoint point = plot.ToPixel(series[0].points[0]).toPoint();
  EXPECT_EQ(image.pixelColor(point), plot.Colour(0));
}

TEST_F(Chart, HoverNamesTheResult) {
  ASSERT_EQ(Series(1).name, QStringLiteral("Oak"));
  const size_t place = Series(1).places.at(0);
  Link().Store().SetComment(place, u"'north wall'");
  const TArchResult& r = Store()[place];
  const TDevDateTime when = DevSecsToDevDateTime(r.data.datetime);
  const QString text = chart->PointText(place);
  EXPECT_EQ(text, QStringLiteral("Дата: %1\nВремя: %2\n№: %3\nМатериал: Oak\nВлажность, %: %4\nКомментарий: north wall")
                      .arg(QString::fromStdString(DevDateToStr(when)), QString::fromStdString(DevTimeToStr(when)))
                      .arg(r.data.Num)
                      .arg(r.data.ShownValue(), 0, 'f', 1));
  // The pointer resting on the point shows its text; off the points, nothing.
  chart->resize(900, 600);
  QTest::qWait(20);
  chart->HoverAt(At(1, 0));
  EXPECT_TRUE(WaitFor([] { return QToolTip::isVisible(); }, 2000));
  EXPECT_EQ(QToolTip::text(), text);
  chart->HoverAt(QPoint(1, 1));
  EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// A click on a point picks its row; the comment box shows its comment.
TEST_F(Chart, ClickPicksTheRow) {
  chart->resize(900, 600);
  QTest::qWait(20);
  SetSensor(1);
  for (size_t i = 0; i < Plot()->Series().size(); ++i) {
    const size_t last = Series(i).points.size() - 1;
    const size_t place = Series(i).places[last];
    Link().Store().SetComment(place, u"picked");
    EXPECT_EQ(chart->PlaceAt(At(i, last)), int64_t(place));
    QTest::mouseClick(Plot(), Qt::LeftButton, {}, At(i, last));
    const int row = w.BasicGrid()->Selection().Top;
    EXPECT_EQ(Cell(2, row), QString::number(Store()[place].data.Num)) << Series(i).name.toStdString();
    EXPECT_EQ(w.CommentMemo()->toPlainText(), QStringLiteral("picked"));
  }
}

TEST_F(Chart, ZoomsAndResets) {
  chart->resize(900, 600);
  QTest::qWait(20);
  const TResultPlot::TRange whole = Plot()->Range();
  const double lo = whole.y0, hi = whole.y1;
  const QPoint centre = Plot()->PlotArea().center();
  const QPointF under = Plot()->ToValue(centre);
  Plot()->ZoomAbout(centre, 1);
  const TResultPlot::TRange in = Plot()->Range();
  EXPECT_GT(in.x0, whole.x0);
  EXPECT_LT(in.x1, whole.x1);
  EXPECT_NEAR((hi - lo) / (in.y1 - in.y0), TResultPlot::kWheelStep, 1e-6);
  // The value under the pointer stays under it.
  EXPECT_NEAR(Plot()->ToPixel(under).x(), centre.x(), 0.5);
  EXPECT_NEAR(Plot()->ToPixel(under).y(), centre.y(), 0.5);
  Child<QPushButton>(*chart, "ChartResetZoom")->click();
  EXPECT_EQ(Plot()->Range(), whole);
  // A rubber band over the upper left quarter of the plot keeps that part only.
  const QRect plot = Plot()->PlotArea();
  const QPoint a = plot.topLeft() + QPoint(2, 2), b = plot.center();
  QTest::mousePress(Plot(), Qt::LeftButton, {}, a);
  QTest::mouseMove(Plot(), b);
  QTest::mouseRelease(Plot(), Qt::LeftButton, {}, b);
  EXPECT_GT(Plot()->Range().x0, whole.x0);
  EXPECT_LT(Plot()->Range().x1, whole.x1);
  EXPECT_GT(Plot()->Range().y0, lo);
  EXPECT_LT(Plot()->Range().y1, hi);
  // Zooming in without end stops at a second and keeps a range to draw.
  for (int i = 0; i < 300; ++i) Plot()->ZoomAbout(centre, 1);
  EXPECT_GE(Plot()->Range().x1 - Plot()->Range().x0, 1000.0);
  EXPECT_GT(Plot()->Range().y1, Plot()->Range().y0);
  EXPECT_FALSE(Plot()->grab().isNull());
  // A new set of results is shown whole.
  SetMaterial("Oak");
  EXPECT_EQ(Plot()->Range(), Plot()->Whole());
}

// Statistics of the shown rows, or of the selected ones when more than one is.
TEST_F(Chart, StatisticsOfShownOrSelectedRows) {
  auto* stats = chart->Stats();
  EXPECT_EQ(stats->Text(), StatsTsv(ComputeStats(Store(), Expected({0}), 0)));
  Select(1, 1);
  EXPECT_EQ(stats->Text(), StatsTsv(ComputeStats(Store(), Expected({0}), 0)));
  Select(2, 4);
  const std::vector<size_t> all = Expected({0});
  const std::vector<size_t> picked(all.begin() + 1, all.begin() + 4);
  EXPECT_EQ(stats->Text(), StatsTsv(ComputeStats(Store(), picked, 0)));
  EXPECT_EQ(Child<QLabel>(*chart, "StatsScope")->text(), QStringLiteral("Выделенные результаты: 3"));
  // Filtered: the selection's rows are the filtered table's.
  SetMaterial("Pine");
  Select(1, 2);
  const std::vector<size_t> pine = Expected({0, "Pine"});
  EXPECT_EQ(stats->Text(), StatsTsv(ComputeStats(Store(), {pine[0], pine[1]}, 0)));
  // Copied by its button and by Ctrl+C in the chart window.
  QGuiApplication::clipboard()->clear();
  Child<QPushButton>(*chart, "StatsCopy")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), stats->Text());
  QGuiApplication::clipboard()->clear();
  chart->activateWindow();
  QApplication::setActiveWindow(chart);
  QTest::keyClick(chart, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), stats->Text());
  EXPECT_EQ(StatsCells(0), QStringList{QStringLiteral("Pine")});
  EXPECT_EQ(StatsCells(1), QStringList{QStringLiteral("2")});
}

TEST_F(Chart, SavesPngAndSvg) {
  chart->resize(800, 500);
  QTest::qWait(20);
  const QString dir = w.env.documents.path();
  w.env.dialogs.File(dir + QStringLiteral("/chart"));  // the suffix is added
  Child<QPushButton>(*chart, "ChartSavePng")->click();
  QImage png(dir + QStringLiteral("/chart.png"));
  EXPECT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), Plot()->size() * Plot()->devicePixelRatioF());

  if (SvgPicturesSupported()) {
    w.env.dialogs.File(dir + QStringLiteral("/chart.svg"));
    Child<QPushButton>(*chart, "ChartSaveSvg")->click();
    QFile svg(dir + QStringLiteral("/chart.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Birch"));  // the legend's texts are texts
  } else {
    EXPECT_TRUE(Child<QPushButton>(*chart, "ChartSaveSvg")->isHidden());
  }
  // The folder of the last picture is where the next dialog opens.
  w.env.dialogs.Cancel();
  Child<QPushButton>(*chart, "ChartSavePng")->click();
  EXPECT_EQ(w.env.dialogs.Calls().back().folder, dir);

  // Overwrite asked; a file that cannot be written is an error box.
  w.env.dialogs.File(dir + QStringLiteral("/chart.png")).No();
  Child<QPushButton>(*chart, "ChartSavePng")->click();
  w.env.dialogs.File(dir + QStringLiteral("/no/such/folder/c.png"));
  Child<QPushButton>(*chart, "ChartSavePng")->click();
  ASSERT_EQ(w.env.dialogs.Errors().size(), 1);
  EXPECT_EQ(w.env.dialogs.Errors().front(), QStringLiteral("Не удалось записать файл: ") + dir +
                                                QStringLiteral("/no/such/folder/c.png\n\nФайл не найден."));
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty());
}

// The time axis reads well at any zoom: ticks apart, inside the span, no
// two of them reading the same, and times of day dated.
TEST(ChartTimeTicks, ReadWellAtAnySpan) {
  const double from = double(QDateTime(QDate(2021, 3, 27), QTime(22, 13, 17, 250)).toMSecsSinceEpoch());
  constexpr double kSecond = 1000, kHour = 3600 * kSecond, kDay = 24 * kHour;
  const struct {
    const char* name;
    double span;
  } cases[] = {{"ten seconds", 10 * kSecond},    {"five minutes", 300 * kSecond},    {"three hours", 3 * kHour},
               {"two days", 2 * kDay},           {"three weeks", 21 * kDay},         {"eight months", 243 * kDay},
               {"six years", 6 * 365.25 * kDay}, {"sixty years", 60 * 365.25 * kDay}};
  const int width = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ticks = TResultPlot::TimeTicks(from, from + c.span, width);
    ASSERT_GE(ticks.size(), 2u);
    QSet<QString> seen;
    QString day;  // a time of day is read against the last date shown
    for (size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i].x, from);
      EXPECT_LE(ticks[i].x, from + c.span);
      if (i > 0) {
        // Months differ in length: a short one may come a little closer.
        EXPECT_GE((ticks[i].x - ticks[i - 1].x) / c.span * width, 0.9 * TResultPlot::kTickGap);
      }
      EXPECT_FALSE(ticks[i].text.isEmpty());
      if (!ticks[i].date.isEmpty()) day = ticks[i].date;
      const QString reads = day + QLatin1Char(' ') + ticks[i].text;
      EXPECT_FALSE(seen.contains(reads)) << reads.toStdString();
      seen.insert(reads);
    }
    if (ticks.back().text.contains(QLatin1Char(':'))) {
      EXPECT_FALSE(ticks.front().date.isEmpty());
    }
  }
  EXPECT_TRUE(TResultPlot::TimeTicks(from, from, width).empty());
  EXPECT_TRUE(TResultPlot::TimeTicks(from, from + kDay, 0).empty());
}

// A meter's wall-clock time stands where the local clock read it, on both
// sides of the changes to and from summer time, newest results first as a
// download leaves them.
TEST(ChartTime, PointsStandWhereTheLocalClockReadThemAcrossSummerTime) {
  const QByteArray oldTz = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  struct TRestore {
    QByteArray tz;
    ~TRestore() {
      if (tz.isNull())
        qunsetenv("TZ");
      else
        qputenv("TZ", tz);
      tzset();
    }
  } restore{oldTz};
  const QTimeZone zone = QTimeZone::systemTimeZone();
  if (zone.id() != "Europe/Berlin" || !zone.hasTransitions()) GTEST_SKIP() << "no zone data for Europe/Berlin";

  FakeComPort::State port;
  auto link = TTarn2Base::Create(std::make_unique<FakeComPort>(port));
  // Meter seconds from 2000-01-01, read on a clock of that zone: every 20
  // minutes around 31 March and 27 October 2024, and a year apart; the first
  // stretch ends on the very second of a change.
  const qint64 epoch = 946684800;
  std::vector<uint32_t> whens;
  const struct {
    qint64 day;  // midnight UTC
    int lastStep;
  } days[] = {{1711843200, 3}, {1729987200, 18}, {1743292800, 18}};
  for (const auto& d : days)
    for (int step = -12; step <= d.lastStep; ++step) whens.push_back(uint32_t(d.day - epoch + step * 1200));
  std::sort(whens.rbegin(), whens.rend());
  std::vector<size_t> places;
  for (const uint32_t when : whens) {
    TArchResult a;
    a.data.datetime = when;
    a.data.data = int16_t(places.size());
    places.push_back(link->Store().size());
    link->Store().Append(a);
  }
  TChartForm chart({}, nullptr);
  for (const bool oldestFirst : {false, true}) {
    SCOPED_TRACE(oldestFirst);
    if (oldestFirst) std::reverse(places.begin(), places.end());
    chart.SetResults(std::shared_ptr<const TResultStore>(link, &link->Store()), 0, places);
    ASSERT_EQ(chart.Points(), whens.size());
    for (const TResultPlot::TSeries& s : chart.View()->Series()) {
      for (size_t k = 0; k < s.points.size(); ++k) {
        const qint64 utc = epoch + link->Store()[s.places[k]].data.datetime;
        const qint64 offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
        EXPECT_EQ(qint64(s.points[k].x()), (utc - offset) * 1000) << utc;
      }
    }
  }
}

}  // namespace
}  // namespace tarn2::test

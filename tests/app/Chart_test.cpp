// The chart window: it draws the results the table shows and follows them,
// zooms, names a point under the pointer, picks a clicked point's row,
// writes pictures, and keeps the statistics of the shown or selected rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QDateTimeAxis>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>
#include <QXYSeries>

#include "AnalysisWindow.h"
#include "app/ChartForm.h"
#include "app/StatsPanel.h"
#include "archive/ResultFilter.h"
#include "archive/ResultStats.h"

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

  QStringList SeriesNames() {
    QStringList out;
    for (QAbstractSeries* s : chart->Chart()->series()) out << s->name();
    return out;
  }
  QValueAxis* ValueAxis() { return qobject_cast<QValueAxis*>(chart->Chart()->axes(Qt::Vertical).front()); }
  QDateTimeAxis* TimeAxis() { return qobject_cast<QDateTimeAxis*>(chart->Chart()->axes(Qt::Horizontal).front()); }
  QXYSeries* Series(int i) { return qobject_cast<QXYSeries*>(chart->Chart()->series().at(i)); }
  // Where a point of a series lies in the view's widget.
  QPoint At(QXYSeries* s, int i) {
    const QPointF scene = chart->Chart()->mapToScene(chart->Chart()->mapToPosition(s->at(i), s));
    return chart->View()->mapFromScene(scene);
  }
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
  EXPECT_TRUE(chart->Chart()->legend()->isVisible());
  EXPECT_EQ(chart->Points(), OfKind(0));
  EXPECT_EQ(ValueAxis()->titleText(), QStringLiteral("Влажность, %"));
  // Every point is a result of its series' material, at its value.
  for (int i = 0; i < chart->Chart()->series().size(); ++i) {
    QXYSeries* s = Series(i);
    for (int k = 0; k < s->count(); ++k) {
      const int64_t place = chart->PlaceOf(s, s->at(k));
      ASSERT_GE(place, 0);
      EXPECT_EQ(QString::fromStdU16String(MaterialText(Store()[size_t(place)].data)), s->name());
      EXPECT_DOUBLE_EQ(s->at(k).y(), ResultValue(Store()[size_t(place)].data));
    }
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
  EXPECT_EQ(ValueAxis()->titleText(), QStringLiteral("dT, мкс"));
  EXPECT_EQ(StatsCells(0), QStringList{QStringLiteral("-")});
}

TEST_F(Chart, SwitchesLanguageWithTheWindow) {
  Child<QAction>(f(), "smEN")->trigger();
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("Chart"));
  EXPECT_EQ(Child<QPushButton>(*chart, "ChartResetZoom")->text(), QStringLiteral("Reset zoom"));
  EXPECT_EQ(ValueAxis()->titleText(), QStringLiteral("Humidity, %"));
  EXPECT_EQ(TimeAxis()->titleText(), QStringLiteral("Date and time"));
  EXPECT_EQ(Child<QTableWidget>(*chart, "StatsTable")->horizontalHeaderItem(2)->text(), QStringLiteral("Mean"));
  EXPECT_TRUE(Child<QLabel>(*chart, "StatsScope")->text().startsWith(QStringLiteral("All shown results: ")));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(QLatin1Char('|')).toStdString();
  Child<QAction>(f(), "smRU")->trigger();
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("График"));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(QLatin1Char('|')).toStdString();
}

TEST_F(Chart, HoverNamesTheResult) {
  QXYSeries* s = Series(1);  // Oak
  const int64_t place = chart->PlaceOf(s, s->at(0));
  ASSERT_GE(place, 0);
  TArchResult& r = Store()[size_t(place)];
  r.Comment = u"'north wall'";
  const TDevDateTime when = DevSecsToDevDateTime(r.data.datetime);
  const QString text = chart->PointText(size_t(place));
  EXPECT_EQ(text, QStringLiteral("Дата: %1\nВремя: %2\n№: %3\nМатериал: Oak\nВлажность, %: %4\nКомментарий: north wall")
                      .arg(QString::fromStdString(DevDateToStr(when)), QString::fromStdString(DevTimeToStr(when)))
                      .arg(r.data.Num)
                      .arg(ResultValue(r.data), 0, 'f', 1));
  // The pointer resting on the point shows its text; off the points, nothing.
  chart->resize(900, 600);
  QTest::qWait(20);
  chart->HoverAt(At(s, 0));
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
  for (int i = 0; i < chart->Chart()->series().size(); ++i) {
    QXYSeries* s = Series(i);
    const int last = s->count() - 1;
    const int64_t place = chart->PlaceOf(s, s->at(last));
    Store()[size_t(place)].Comment = u"picked";
    EXPECT_EQ(chart->PlaceAt(At(s, last)), place);
    QTest::mouseClick(chart->View()->viewport(), Qt::LeftButton, {}, At(s, last));
    const int row = w.BasicGrid()->Selection().Top;
    EXPECT_EQ(Cell(2, row), QString::number(Store()[size_t(place)].data.Num)) << s->name().toStdString();
    EXPECT_EQ(w.CommentMemo()->toPlainText(), QStringLiteral("picked"));
  }
}

TEST_F(Chart, ZoomsAndResets) {
  chart->resize(900, 600);
  QTest::qWait(20);
  const QDateTime from = TimeAxis()->min(), to = TimeAxis()->max();
  const double lo = ValueAxis()->min(), hi = ValueAxis()->max();
  const QPoint centre = chart->View()->viewport()->rect().center();
  chart->View()->ZoomAbout(centre, 1);
  EXPECT_GT(TimeAxis()->min(), from);
  EXPECT_LT(TimeAxis()->max(), to);
  EXPECT_NEAR((hi - lo) / (ValueAxis()->max() - ValueAxis()->min()), TZoomChartView::kWheelStep, 1e-6);
  Child<QPushButton>(*chart, "ChartResetZoom")->click();
  EXPECT_EQ(TimeAxis()->min(), from);
  EXPECT_DOUBLE_EQ(ValueAxis()->max(), hi);
  // A rubber band over the left half of the plot keeps its time span only.
  const QRectF plot = chart->Chart()->plotArea();
  const QPoint a = chart->View()->mapFromScene(chart->Chart()->mapToScene(plot.topLeft() + QPointF(2, 2)));
  const QPoint b = chart->View()->mapFromScene(chart->Chart()->mapToScene(plot.center()));
  QTest::mousePress(chart->View()->viewport(), Qt::LeftButton, {}, a);
  QTest::mouseMove(chart->View()->viewport(), b);
  QTest::mouseRelease(chart->View()->viewport(), Qt::LeftButton, {}, b);
  EXPECT_LT(TimeAxis()->max(), to);
  EXPECT_GT(ValueAxis()->min(), lo);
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
  EXPECT_EQ(png.size(), chart->View()->size() * chart->View()->devicePixelRatioF());

  w.env.dialogs.File(dir + QStringLiteral("/chart.svg"));
  Child<QPushButton>(*chart, "ChartSaveSvg")->click();
  QFile svg(dir + QStringLiteral("/chart.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("<svg")) << text.left(200).toStdString();
  EXPECT_TRUE(text.contains("Birch"));  // the legend's texts are texts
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
  EXPECT_TRUE(w.env.dialogs.Errors().front().startsWith(QStringLiteral("Не удалось записать файл: ")));
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty());
}

}  // namespace
}  // namespace tarn2::test

// The window with drying goals at its designed width of 800 pixels, in
// either language: the filter bar keeps its texts whole and the statistics
// table reaches its last column.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "AnalysisWindow.h"
#include "app/ChartForm.h"

namespace tarn2::test {
namespace {

class NarrowWindow : public ::testing::TestWithParam<const char*>, public TAnalysisWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.env.WriteDataFile("goals.csv", "material,min,max\nOak,14.2,23.3\nPine,20,\n"));
    Start();
    w.Action(GetParam())->trigger();
  }
};

TEST_P(NarrowWindow, FilterBarKeepsItsTextsWhole) {
  f().resize(800, f().height());
  QApplication::processEvents();
  ASSERT_EQ(f().width(), 800);
  auto* bar = Child<QWidget>(f(), "ResultFilterBar");
  ASSERT_TRUE(Child<QWidget>(f(), "FilterOutsideGoal")->isVisible());
  for (QWidget* field : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!field->isVisible()) continue;
    SCOPED_TRACE(field->objectName().toStdString() + " " + field->property("text").toString().toStdString());
    // Texts whole; the other fields at least as wide as they allow.
    const bool text = qobject_cast<QLabel*>(field) || qobject_cast<QAbstractButton*>(field);
    EXPECT_GE(field->width(), text ? field->sizeHint().width() : field->minimumSizeHint().width());
    // Within the window, not cut by its edge.
    EXPECT_LE(field->mapTo(&f(), QPoint(field->width(), 0)).x(), f().width());
  }
}

TEST_P(NarrowWindow, StatisticsTableScrollsToItsLastColumn) {
  w.Action("ActionChart")->trigger();
  auto* chart = Child<TChartForm>(f(), "ChartForm");
  ASSERT_TRUE(chart->isVisible());
  chart->resize(420, chart->height());
  QApplication::processEvents();
  auto* table = Child<QTableWidget>(*chart, "StatsTable");
  ASSERT_EQ(table->columnCount(), 11);
  const int last = table->columnCount() - 1;
  // The columns are wider than the table: it scrolls, and the last one is
  // reached with its header whole.
  ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
  table->scrollToItem(table->item(0, last));
  QApplication::processEvents();
  const int right = table->columnViewportPosition(last) + table->columnWidth(last);
  EXPECT_GE(table->columnViewportPosition(last), 0);
  EXPECT_LE(right, table->viewport()->width());
  EXPECT_GE(table->columnWidth(last), table->horizontalHeader()->sectionSizeHint(last));
  // Within the chart window, not cut by its edge.
  EXPECT_LE(table->mapTo(chart, QPoint(table->width(), 0)).x(), chart->width());

  // Wide, the last column fills the rest and nothing scrolls.
  chart->resize(1600, chart->height());
  QApplication::processEvents();
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(table->columnViewportPosition(last) + table->columnWidth(last), table->viewport()->width());
}

INSTANTIATE_TEST_SUITE_P(Languages, NarrowWindow, ::testing::Values("smEN", "smRU"),
                         [](const auto& info) { return std::string(info.param + 2); });

}  // namespace
}  // namespace tarn2::test

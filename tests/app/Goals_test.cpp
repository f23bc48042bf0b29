// Drying goals in the window: the humidity cells marked by verdict, the
// filter's "outside the goal", the statistics' goal columns, the chart's
// bands, and the dialog that edits and saves the goals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

#include "AnalysisWindow.h"
#include "app/ChartForm.h"
#include "app/GoalsDialog.h"
#include "app/ResultPlot.h"
#include "archive/ResultStats.h"
#include "i18n/GoalWindowTexts.h"
#include "support/ModalWindow.h"

namespace tarn2::test {
namespace {

// Oak's moisture runs from 10.0 to 31.7 %, Pine's and Birch's alike; Birch has no goal.
const char kGoals[] = "material,min,max\nOak,14.2,23.3\nPine,20,\n";

struct TGoal {
  std::optional<double> min, max;
};
// The verdict worked out here: within, below, above; none without a goal.
const char16_t* ExpectedMark(const TArchResult& a) {
  const TBaseResult& r = a.data;
  if (r.Grad() != 0) return nullptr;
  const std::u16string name = FromCp1251Field(r.MatName.data(), r.MatName.size());
  TGoal g;
  if (name == u"Oak")
    g = {14.2, 23.3};
  else if (name == u"Pine")
    g = {20.0, std::nullopt};
  else
    return nullptr;
  const double v = r.ShownValue();
  if (g.min && v < *g.min) return msg::GoalMarks[1];
  if (g.max && v > *g.max) return msg::GoalMarks[2];
  return msg::GoalMarks[0];
}

class Goals : public ::testing::Test, public TAnalysisWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.env.WriteDataFile("goals.csv", kGoals));
    Start();
  }
  QString GoalsFile() { return w.env.DataFile("goals.csv"); }
  // The mark of each data row's humidity cell; empty where it is drawn as usual.
  QStringList Marks() {
    QStringList out;
    const TStringGridView* grid = w.BasicGrid();
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
      const std::optional<TCellLook> look = grid->CellLook(4, r);
      out << (look ? look->mark : QString());
    }
    return out;
  }
  QStringList ExpectedMarks(int grad) {
    QStringList out;
    for (const TArchResult& a : Store())
      if (a.data.Grad() == grad) out << (ExpectedMark(a) ? QString::fromStdU16String(ExpectedMark(a)) : QString());
    return out;
  }
  QCheckBox* Outside() { return Child<QCheckBox>(f(), "FilterOutsideGoal"); }
};

TEST_F(Goals, HumidityCellsAreMarkedByVerdictAndGraduationNever) {
  const QStringList want = ExpectedMarks(0);
  // The goals reach every verdict, on a bound too (Oak's 14.2 and 23.3), and a material without one.
  for (const char16_t* mark : {msg::GoalMarks[0], msg::GoalMarks[1], msg::GoalMarks[2], u""})
    EXPECT_TRUE(want.contains(QString::fromStdU16String(mark))) << QString::fromStdU16String(mark).toStdString();
  EXPECT_EQ(Marks(), want);
  // The mark is drawn, not copied: the cell's text stays the number.
  EXPECT_FALSE(Cell(4, 1).contains(QString::fromStdU16String(msg::GoalMarks[0])));
  const auto shown = w.BasicGrid()->model()->data(w.BasicGrid()->model()->index(0, 4)).toString();
  EXPECT_EQ(shown, want[0].isEmpty() ? Cell(4, 1) : Cell(4, 1) + QLatin1Char(' ') + want[0]);
  // Each verdict has colours of its own, dark text on a light tint.
  for (const char16_t* mark : {msg::GoalMarks[0], msg::GoalMarks[1], msg::GoalMarks[2]}) {
    const std::optional<TCellLook> look =
        w.BasicGrid()->CellLook(4, int(want.indexOf(QString::fromStdU16String(mark))) + 1);
    ASSERT_TRUE(look);
    EXPECT_GT(look->background.lightness() - look->foreground.lightness(), 120);
  }

  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(Marks(), QStringList(Marks().size(), QString()));
}

TEST_F(Goals, OutsideTheGoalShowsOnlyResultsBelowOrAboveIt) {
  ASSERT_TRUE(Outside()->isVisibleTo(&f()));
  Outside()->setChecked(true);
  QStringList want;
  for (const TArchResult& a : Store())
    if (a.data.Grad() == 0 && ExpectedMark(a) && ExpectedMark(a) != std::u16string_view(msg::GoalMarks[0]))
      want << QString::number(a.data.Num);
  ASSERT_FALSE(want.isEmpty());
  EXPECT_EQ(ShownNumbers(), want);
  // Graduation results are not held back by it.
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(size_t(w.DataRows()), OfKind(1));
}

TEST_F(Goals, StatisticsCountTheVerdictsAndChartDrawsTheBands) {
  w.Action("ActionChart")->trigger();
  auto* chart = Child<TChartForm>(f(), "ChartForm");
  auto* table = Child<QTableWidget>(*chart, "StatsTable");
  ASSERT_EQ(table->columnCount(), 11);
  EXPECT_EQ(table->horizontalHeaderItem(10)->text(), QStringLiteral("Доля в пределах"));
  QStringList within, below, above, share;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString material = table->item(r, 0)->text();
    int n[3] = {0, 0, 0};
    for (const TArchResult& a : Store())
      if (a.data.Grad() == 0 && ExpectedMark(a) &&
          FromCp1251Field(a.data.MatName.data(), 25) == material.toStdU16String())
        for (int v = 0; v < 3; ++v) n[v] += ExpectedMark(a) == std::u16string_view(msg::GoalMarks[v]);
    const bool judged = material != QStringLiteral("Birch");
    EXPECT_EQ(table->item(r, 7)->text(), judged ? QString::number(n[0]) : QString()) << material.toStdString();
    EXPECT_EQ(table->item(r, 8)->text(), judged ? QString::number(n[1]) : QString());
    EXPECT_EQ(table->item(r, 9)->text(), judged ? QString::number(n[2]) : QString());
    const int total = n[0] + n[1] + n[2];
    EXPECT_EQ(table->item(r, 10)->text(),
              judged ? QString::number(std::lround(100.0 * n[0] / total)) + QLatin1Char('%') : QString());
  }
  for (const TResultPlot::TSeries& s : chart->View()->Series()) {
    SCOPED_TRACE(s.name.toStdString());
    if (s.name == QStringLiteral("Oak")) {
      EXPECT_EQ(s.goalMin, 14.2);
      EXPECT_EQ(s.goalMax, 23.3);
    } else if (s.name == QStringLiteral("Pine")) {
      EXPECT_EQ(s.goalMin, 20.0);
      EXPECT_FALSE(s.goalMax);
    } else {
      EXPECT_FALSE(s.goalMin || s.goalMax);
    }
  }
}

// The dialog through the menu: a bad row is refused with its row and
// reason and nothing is saved; a good grid is saved and judged by at once.
TEST_F(Goals, DialogRefusesBadRowsAndSavesGoodOnes) {
  const QByteArray before = [&] {
    QFile file(GoalsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  int step = 0;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TGoalsDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QTableWidget* grid = dialog->Grid();
    if (step == 0) {
      grid->item(0, 2)->setText(QStringLiteral("5"));  // Oak: from 14.2 to 5
      dialog->accept();
      EXPECT_TRUE(dialog->isVisible());
      ++step;
      grid->item(0, 2)->setText(QStringLiteral("12,5"));
      grid->item(0, 1)->setText(QStringLiteral("8"));
      dialog->accept();
    }
  });
  poll.start();
  w.Action("ActionGoals")->trigger();
  poll.stop();
  ASSERT_EQ(w.env.dialogs.Errors().size(), 1);
  EXPECT_EQ(w.env.dialogs.Errors()[0], QStringLiteral("Строка 1: минимум больше максимума"));
  QFile file(GoalsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_NE(saved, before);
  EXPECT_TRUE(saved.contains("Oak,8,12.5")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("Pine,20,")) << saved.toStdString();
  EXPECT_EQ(w.Status(), QStringLiteral("Цели сушки сохранены"));
  // Oak's results above 12.5 are now above their goal.
  for (int r = 1; r < w.BasicGrid()->RowCount(); ++r) {
    if (Cell(3, r) == QStringLiteral("Oak") &&
        Cell(4, r).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() > 12.5) {
      EXPECT_EQ(w.BasicGrid()->CellLook(4, r)->mark, QString::fromStdU16String(msg::GoalMarks[2]));
    }
  }
}

// The grid read as goals, row by row: what is refused and why, every bad
// row at once.
TEST(GoalsDialog, ReadsTheGridOrNamesEveryBadRow) {
  TScriptedDialogs dialogs;
  struct TCase {
    const char* name;
    std::vector<std::array<const char*, 3>> rows;
    const char* error;  // nullptr: taken
    size_t goals;
  };
  const TCase cases[] = {
      {"both bounds, a comma for the point", {{"Oak", "8", "12,5"}}, nullptr, 1},
      {"one bound each side", {{"Oak", "", "18"}, {"Pine", "6", ""}}, nullptr, 2},
      {"empty rows are no goals", {{"", "", ""}, {"Oak", "8", "9"}, {"", " ", ""}}, nullptr, 1},
      {"no bound", {{"Oak", "", ""}}, "Row 1: neither bound is given", 0},
      {"no material", {{"", "8", "9"}}, "Row 1: no material given", 0},
      {"not a number", {{"Oak", "8", "9"}, {"Pine", "x1", ""}}, "Row 2: not a number: x1", 0},
      {"not finite", {{"Oak", "inf", ""}}, "Row 1: the number must be finite: inf", 0},
      {"min above max", {{"Oak", "9", "8"}}, "Row 1: min is above max", 0},
      {"a material twice",
       {{"Pine", "1", "2"}, {"Oak", "1", "2"}, {"Oak", "3", "4"}},
       "Row 3: this material already has a goal in row 2",
       0},
      {"three bad rows around a good one",
       {{"Oak", "9", "8"}, {"Pine", "x", ""}, {"Birch", "1", "2"}, {"", "1", "2"}},
       "Row 1: min is above max\nRow 2: not a number: x\nRow 4: no material given",
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGoalsDialog dialog(TDryingGoals{}, {u"Oak", u"Pine"}, {}, dialogs, enUS, nullptr);
    dialog.Grid()->setRowCount(0);
    for (const auto& row : c.rows)
      dialog.AddRow(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]));
    TDryingGoals goals;
    const std::optional<std::u16string> why = dialog.Read(goals);
    if (c.error) {
      ASSERT_TRUE(why);
      EXPECT_EQ(QString::fromStdU16String(*why), QString::fromLatin1(c.error));
    } else {
      EXPECT_FALSE(why) << QString::fromStdU16String(why.value_or(u"")).toStdString();
      EXPECT_EQ(goals.Size(), c.goals);
    }
  }
  // A grid full of bad rows: the box names twenty and counts the rest.
  TGoalsDialog dialog(TDryingGoals{}, {u"Oak"}, {}, dialogs, enUS, nullptr);
  dialog.Grid()->setRowCount(0);
  for (int i = 0; i < 23; ++i) dialog.AddRow(QStringLiteral("Oak"), QStringLiteral("9"), QStringLiteral("8"));
  TDryingGoals goals;
  const QStringList lines = QString::fromStdU16String(dialog.Read(goals).value_or(u"")).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 21);
  EXPECT_EQ(lines[19], QStringLiteral("Row 20: min is above max"));
  EXPECT_EQ(lines[20], QStringLiteral("... and 3 more"));
}

}  // namespace
}  // namespace tarn2::test

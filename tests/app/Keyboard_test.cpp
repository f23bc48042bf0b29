// The window without a mouse: Tab walks its fields in the order they are
// seen, Shift+Tab walks back, and neither the table nor the comment box
// keeps the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "AnalysisWindow.h"

namespace tarn2::test {
namespace {

// The fields the focus visits from where it is until it is back in the
// meter list; a date field takes a Tab for each of its day, month and year
// before it lets the focus go, and is named once.
std::string Walk(TMainForm& form, Qt::Key key) {
  QStringList names;
  for (int i = 0; i < 40 && (names.isEmpty() || names.last() != QLatin1String("sDevSelectBox")); ++i) {
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at ? at : static_cast<QWidget*>(&form), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    at = QApplication::focusWidget();
    const QString name = at ? at->objectName() : QStringLiteral("<none>");
    if (names.isEmpty() || names.last() != name) names << name;
  }
  return names.join(QLatin1Char(' ')).toStdString();
}

// With goals, "Outside the goal" stands between the dates and the comment
// field, and Tab takes it there.
TEST(Keyboard, TabWalksTheFieldsInTheirPlacesOrderAndComesRound) {
  const QStringList filter = {"FilterMaterial", "FilterSensor", "FilterDates"};
  const QStringList rest = {"FilterText", "FilterClear", "TabControlTable", "BasicGrid", "CommentMemo", "sDevSelectBox"};
  for (const bool goals : {false, true})
    for (const bool dates : {false, true}) {
      SCOPED_TRACE(std::string(dates ? "with the dates on" : "with the dates off") + (goals ? ", goals" : ""));
      TAnalysisWindow a;
      if (goals) {
        ASSERT_TRUE(a.w.env.WriteDataFile("goals.csv", "material,min,max\nOak,1,2\n"));
      }
      a.Start();
      Child<QCheckBox>(a.f(), "FilterDates")->setChecked(dates);
      Child<QWidget>(a.f(), "sDevSelectBox")->setFocus();
      QStringList forward = filter;
      if (dates) forward << "FilterFrom" << "FilterTo";
      if (goals) forward << "FilterOutsideGoal";
      forward << rest;
      EXPECT_EQ(Walk(a.f(), Qt::Key_Tab), forward.join(QLatin1Char(' ')).toStdString());
      QStringList back(forward.rbegin() + 1, forward.rend());
      back << "sDevSelectBox";
      EXPECT_EQ(Walk(a.f(), Qt::Key_Backtab), back.join(QLatin1Char(' ')).toStdString());
    }
}

TEST(Keyboard, TabInTheCommentBoxMovesOnAndTypesNoTab) {
  TAnalysisWindow a;
  a.Start();
  auto* memo = Child<QPlainTextEdit>(a.f(), "CommentMemo");
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("dry"));
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("dry"));
  EXPECT_NE(QApplication::focusWidget(), memo);
}

// Delete removes the selected rows while the table has the focus, and is
// the menu item's shortcut; in the comment box and the filter's text field
// it deletes a letter and no result.
TEST(Keyboard, DeleteRemovesRowsOnlyFromTheTable) {
  TAnalysisWindow a;
  a.Start();
  QAction* remove = a.w.Action("ActionRemove");
  EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
  const size_t held = a.Store().size();
  auto* memo = Child<QPlainTextEdit>(a.f(), "CommentMemo");
  auto* text = Child<QLineEdit>(a.f(), "FilterText");
  for (QWidget* field : std::initializer_list<QWidget*>{memo, text}) {
    SCOPED_TRACE(field->objectName().toStdString());
    a.Select(1, 1);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field == memo ? memo->toPlainText() : text->text(), QStringLiteral("b"));
    EXPECT_EQ(a.Store().size(), held);
    if (field == text) QTest::keyClick(text, Qt::Key_Backspace);
  }
  a.Select(1, 2);
  a.w.BasicGrid()->setFocus();
  QTest::keyClick(a.w.BasicGrid(), Qt::Key_Delete);
  EXPECT_EQ(a.Store().size(), held - 2);
  EXPECT_EQ(a.w.Status(), QStringLiteral("Удалено результатов: 2"));
}

}  // namespace
}  // namespace tarn2::test

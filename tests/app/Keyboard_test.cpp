// The window without a mouse: Tab walks its fields in the order they are
// seen, Shift+Tab walks back, and neither the table nor the comment box
// keeps the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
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

TEST(Keyboard, TabWalksTheFieldsInTheirPlacesOrderAndComesRound) {
  const QStringList filter = {"FilterMaterial", "FilterSensor", "FilterDates"};
  const QStringList rest = {"FilterText", "FilterClear", "TabControlTable", "BasicGrid", "CommentMemo", "sDevSelectBox"};
  for (const bool dates : {false, true}) {
    SCOPED_TRACE(dates ? "with the dates on" : "with the dates off");
    TAnalysisWindow a;
    a.Start();
    Child<QCheckBox>(a.f(), "FilterDates")->setChecked(dates);
    Child<QWidget>(a.f(), "sDevSelectBox")->setFocus();
    QStringList forward = filter;
    if (dates) forward << "FilterFrom" << "FilterTo";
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

}  // namespace
}  // namespace tarn2::test

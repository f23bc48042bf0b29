// The window with drying goals at its designed width of 800 pixels, in
// either language: the filter bar keeps its texts whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "AnalysisWindow.h"

namespace tarn2::test {
namespace {

class NarrowWindow : public ::testing::TestWithParam<const char*>, public TAnalysisWindow {
 protected:
  void SetUp() override {
    const QString folder = w.env.documents.path() + QStringLiteral("/Quorvel/TARN2");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/goals.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("material,min,max\nOak,14.2,23.3\nPine,20,\n");
    file.close();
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

INSTANTIATE_TEST_SUITE_P(Languages, NarrowWindow, ::testing::Values("smEN", "smRU"),
                         [](const auto& info) { return std::string(info.param + 2); });

}  // namespace
}  // namespace tarn2::test

// The main window's themes: the list under the menu, a pick applied at once
// and written at exit, theming switched off by the file, an unknown name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

#include "WindowEnv.h"
#include "ui/Themes.h"

namespace tarn2::test {
namespace {

class Themes : public ::testing::Test {
 protected:
  TWindowEnv env;
  std::unique_ptr<TMainForm> form;

  void Start(const QByteArray& gui) {
    env.WriteConfig("[GUI]\r\n" + gui + "[Settings]\r\nLanguage=0\r\n");
    form = std::make_unique<TMainForm>(env.Env());
  }
  QByteArray WrittenAtExit() {
    form.reset();
    return env.ReadConfig();
  }
  QMenu* List() { return form->findChild<TSkinSelector*>()->List(); }
  static QColor WindowColour() { return QApplication::palette().color(QPalette::Window); }
};

TEST_F(Themes, ListShowsTheNineNamesUnderTheMenuWithTheCurrentChecked) {
  Start("Skin=Opus (internal)\r\n");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  Child<QAction>(*form, "ActionSetSkin")->trigger();
  ASSERT_TRUE(List()->isVisible());
  QStringList names, checked;
  for (QAction* a : List()->actions()) {
    names << a->text();
    if (a->isChecked()) checked << a->text();
  }
  EXPECT_EQ(names, ThemeNames());
  EXPECT_EQ(names.size(), 9);
  EXPECT_EQ(checked, QStringList{QStringLiteral("Opus (internal)")});
  // Dropped down below the menu bar, not over it.
  EXPECT_GE(List()->pos().y(), form->mapToGlobal(QPoint(0, 0)).y());
  List()->hide();
}

// A pick takes effect at once, the progress bar is re-fitted, and the name
// reaches the file at exit.
TEST_F(Themes, PickAppliesAtOnceAndIsWrittenAtExit) {
  Start("");
  EXPECT_EQ(WindowColour(), ThemePalette(QStringLiteral("Lucky (internal)")).color(QPalette::Window));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  Child<QAction>(*form, "ActionSetSkin")->trigger();
  for (QAction* a : List()->actions())
    if (a->text() == QStringLiteral("Blue Shadows (internal)")) a->trigger();
  EXPECT_EQ(WindowColour(), ThemePalette(QStringLiteral("Blue Shadows (internal)")).color(QPalette::Window));
  EXPECT_EQ(qApp->styleSheet(), ThemeStyleSheet(QStringLiteral("Blue Shadows (internal)")));
  // Every widget follows, those in the result area too.
  const QPalette blue = ThemePalette(QStringLiteral("Blue Shadows (internal)"));
  for (const char* name : {"BasicGrid", "CommentMemo", "TabControlTable"})
    EXPECT_EQ(Child<QWidget>(*form, name)->palette().color(QPalette::Base), blue.color(QPalette::Base)) << name;
  const QRect bar = Child<QProgressBar>(*form, "ProgressBarLoad")->geometry();
  EXPECT_EQ(bar.top(), 2);
  EXPECT_EQ(bar.height(), Child<QStatusBar>(*form, "MainStatusBar")->height() - 4);

  const QByteArray ini = WrittenAtExit();
  EXPECT_TRUE(ini.contains("Skin=Blue Shadows (internal)\r\nSkinEnable=1\r\n")) << ini.toStdString();
}

// Each look paints the bars in its own colours: a bar's free end is close
// to the theme's window colour, never black on a light theme.
TEST_F(Themes, EveryThemePaintsItsBars) {
  Start("");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (const QString& name : ThemeNames()) {
    Child<QAction>(*form, "ActionSetSkin")->trigger();
    for (QAction* a : List()->actions())
      if (a->text() == name) a->trigger();
    const QColor window = ThemePalette(name).color(QPalette::Window);
    for (const char* bar : {"MainToolBar", "MainStatusBar"}) {
      auto* w = Child<QWidget>(*form, bar);
      const QColor end = w->grab().toImage().pixelColor(w->width() - 3, w->height() / 2);
      EXPECT_LT(std::abs(end.lightnessF() - window.lightnessF()), 0.25)
          << name.toStdString() << " " << bar << " " << end.name().toStdString();
    }
  }
}

// "SkinEnable" 0: the platform's plain look, and 0 written back; a pick then
// changes only the name.
TEST_F(Themes, SkinEnableZeroStartsPlainAndStaysSo) {
  Start("Skin=WEB2 (internal)\r\nSkinEnable=0\r\n");
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_EQ(WindowColour(), QApplication::style()->standardPalette().color(QPalette::Window));
  Child<QAction>(*form, "ActionSetSkin")->trigger();
  List()->actions().first()->trigger();
  EXPECT_EQ(WindowColour(), QApplication::style()->standardPalette().color(QPalette::Window));
  List()->hide();
  const QByteArray ini = WrittenAtExit();
  EXPECT_TRUE(ini.contains("Skin=Acryl (internal)\r\nSkinEnable=0\r\n")) << ini.toStdString();
}

// Any non-zero number reads as on; an unknown name keeps the default, which
// is what the file then gets.
TEST_F(Themes, UnknownNameKeepsTheDefault) {
  Start("Skin=Lucky (INTERNAL)\r\nSkinEnable=7\r\n");
  EXPECT_EQ(WindowColour(), ThemePalette(QStringLiteral("Lucky (internal)")).color(QPalette::Window));
  const QByteArray ini = WrittenAtExit();
  EXPECT_TRUE(ini.contains("Skin=Lucky (internal)\r\nSkinEnable=1\r\n")) << ini.toStdString();
}

}  // namespace
}  // namespace tarn2::test

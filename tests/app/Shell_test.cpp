// The main window's shell: first run, the configuration file, the designed
// layout, the status bar geometry, column fitting on the real grid, and the
// merge question of PrepareLink.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "FakeMeters.h"
#include "WindowEnv.h"
#include "archive/GridFit.h"
#include "config/Config.h"
#include "ui/ScreenPlace.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

QStringList Lines(const QByteArray& text) {
  QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The placement value stands for itself; everything else compares exactly.
QStringList MaskPlacement(QStringList lines) {
  static const QRegularExpression valid(QStringLiteral("^Placement=[0-9A-F]{88}$"));
  for (QString& l : lines)
    if (valid.match(l).hasMatch()) l = QStringLiteral("Placement=<88>");
  return lines;
}

QString PlacementOf(const QByteArray& text) {
  for (const QString& l : Lines(text))
    if (l.startsWith(QLatin1String("Placement="))) return l.mid(10);
  return {};
}

QString PlacementHex(int left, int top, int right, int bottom, uint32_t showCmd = 1) {
  TPlacement p;
  p.showCmd = showCmd;
  p.minX = p.minY = p.maxX = p.maxY = -1;
  p.normalLeft = left;
  p.normalTop = top;
  p.normalRight = right;
  p.normalBottom = bottom;
  return QString::fromStdString(PlacementToHex(p));
}

// The most a main window may take inside its frame on the screen the tests
// run on (offscreen: 800 x 600, smaller than the designed window with a frame).
QSize Room() {
  QWidget probe;
  return RoomOnScreen(&probe, QGuiApplication::primaryScreen()->availableGeometry().center());
}

// A normal rectangle that the screen holds, and the placement of it.
QRect Fitting(int top = 20) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  return QRect(room.left(), room.top() + top, Room().width(), Room().height() - top - 10);
}
QString PlacementHex(const QRect& r, uint32_t showCmd = 1) {
  return PlacementHex(r.left(), r.top(), r.right() + 1, r.bottom() + 1, showCmd);
}

// Where a window without a placement of its own stands, and its size: the
// top left corner, the designed client area under the menu bar, as far as
// the screen holds it.
void ExpectDesignedPlacement(TMainForm& form) {
  const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
  EXPECT_EQ(form.pos(), corner);
  EXPECT_EQ(form.width(), std::min(800, Room().width()));
  // The menu bar was measured when the window was made; its titles' font may
  // differ by a pixel or two between languages (Windows' fallback fonts).
  EXPECT_NEAR(form.height(), std::min(541 + form.menuBar()->sizeHint().height(), Room().height()), 2);
}

// The window as a user sees it: shown, laid out, with the result area.
void ShowWithTable(TMainForm& form) {
  FormAccess::ShowTableView(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
}

// --- first run ----------------------------------------------------------------

struct TFirstRun {
  int choice;
  bool closeFirst;  // closed by the user before it is destroyed
};

class FirstRun : public ::testing::TestWithParam<TFirstRun> {};

TEST_P(FirstRun, AsksTheLanguageMakesTheFolderAndWritesAllKeys) {
  TWindowEnv env;
  env.languageChoice = GetParam().choice;
  const QString folder = env.documents.path() + QStringLiteral("/Quorvel/TARN2");
  TMainFormEnv e = env.Env();
  bool windowShownBeforeChoice = false;
  e.chooseLanguage = [&env, &windowShownBeforeChoice, inner = e.chooseLanguage] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TMainForm*>(w) && w->isVisible()) windowShownBeforeChoice = true;
    return inner();
  };
  {
    auto form = std::make_unique<TMainForm>(std::move(e));
    EXPECT_EQ(env.chooserShown, 1);
    EXPECT_FALSE(windowShownBeforeChoice);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(FormAccess::Config(*form).Lang, GetParam().choice);
    EXPECT_EQ(form->Language(), GetParam().choice);
    EXPECT_EQ(Child<QAction>(*form, "smEN")->isChecked(), GetParam().choice == 1);
    EXPECT_EQ(Child<QAction>(*form, "smRU")->isChecked(), GetParam().choice == 0);
    EXPECT_EQ(FormAccess::StatusText(*form), GetParam().choice ? QStringLiteral("Ready.") : QStringLiteral("Готов."));
    EXPECT_FALSE(FormAccess::Config(*form).Placement.has_value());
    ExpectDesignedPlacement(*form);
    // The choice reaches the file only at exit.
    EXPECT_TRUE(env.ReadConfig().isEmpty());
    if (GetParam().closeFirst) {
      form->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
      form->close();
      EXPECT_FALSE(env.ReadConfig().isEmpty()) << "written when the window closes";
    }
  }
  const QStringList expected = {
      QStringLiteral("[GUI]"),
      QStringLiteral("Placement=<88>"),
      QStringLiteral("HorizSplitter=98"),
      QStringLiteral("Skin=Lucky (internal)"),
      QStringLiteral("SkinEnable=1"),
      QString(),
      QStringLiteral("[Settings]"),
      QStringLiteral("Language=%1").arg(GetParam().choice),
      QStringLiteral("Dimension=0"),
  };
  EXPECT_EQ(MaskPlacement(Lines(env.ReadConfig())), expected) << env.ReadConfig().toStdString();
  EXPECT_TRUE(env.dialogs.Calls().isEmpty());
  EXPECT_TRUE(env.untranslated.isEmpty()) << env.untranslated.join(QLatin1Char('|')).toStdString();

  // The next run reads the file and asks nothing.
  TMainForm again(env.Env());
  EXPECT_EQ(env.chooserShown, 1);
  EXPECT_EQ(FormAccess::Config(again).Lang, GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(Shell, FirstRun,
                         ::testing::Values(TFirstRun{0, false}, TFirstRun{1, false}, TFirstRun{0, true},
                                           TFirstRun{1, true}),
                         [](const auto& info) {
                           return std::string(info.param.choice ? "English" : "Russian") +
                                  (info.param.closeFirst ? "Closed" : "Destroyed");
                         });

// --- configuration file -------------------------------------------------------

TEST(ShellConfig, LanguageAloneStartsEnglishWithTheDesignedRest) {
  TWindowEnv env;
  env.WriteConfig("[Settings]\r\nLanguage=1\r\n");
  TMainForm form(env.Env());
  EXPECT_EQ(env.chooserShown, 0);
  EXPECT_EQ(FormAccess::Config(form).Lang, enUS);
  EXPECT_EQ(form.Language(), enUS);
  EXPECT_TRUE(Child<QAction>(form, "smEN")->isChecked());
  EXPECT_FALSE(Child<QAction>(form, "smRU")->isChecked());
  EXPECT_EQ(Child<QAction>(form, "ActionOpen")->text(), QStringLiteral("Open"));
  EXPECT_EQ(Child<QTabBar>(form, "TabControlTable")->tabText(0), QStringLiteral("Humidity"));
  EXPECT_EQ(FormAccess::StatusText(form), QStringLiteral("Ready."));
  EXPECT_EQ(FormAccess::Config(form).Skin, "Lucky (internal)");
  EXPECT_TRUE(FormAccess::Config(form).SkinEnable);
  EXPECT_EQ(FormAccess::Config(form).Dimension, 0);
  EXPECT_FALSE(FormAccess::Config(form).Placement.has_value());
  EXPECT_FALSE(FormAccess::LoadTypeFile(form));
  ExpectDesignedPlacement(form);
  ShowWithTable(form);
  EXPECT_EQ(Child<QPlainTextEdit>(form, "CommentMemo")->height(), 98);
  EXPECT_TRUE(env.untranslated.isEmpty()) << env.untranslated.join(QLatin1Char('|')).toStdString();
}

// A settings file that cannot be written is said at exit in the window's
// language: the file, and why under it.
TEST(ShellConfig, UnwritableSettingsAreSaidAtExit) {
  const struct {
    const char* menu;
    QString headline, reason;
  } cases[] = {
      {"smRU", QStringLiteral("Не удалось записать файл: "),
       QStringLiteral("\n\nЭто папка или устройство, а не файл.")},
      {"smEN", QStringLiteral("Cannot write the file: "),
       QStringLiteral("\n\nThis is a folder or a device, not a file.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    TWindowEnv env;
    env.WriteConfig("[Settings]\r\nLanguage=0\r\n");
    ASSERT_TRUE(QFile::remove(env.DataFile("TARN5.ini")));
    ASSERT_TRUE(QDir().mkpath(env.DataFile("TARN5.ini")));
    {
      TMainForm form(env.Env());
      Child<QAction>(form, c.menu)->trigger();
    }
    const QStringList errors = env.dialogs.Errors();
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errors.front().startsWith(c.headline)) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().endsWith(QStringLiteral("TARN5.ini") + c.reason)) << errors.front().toStdString();
  }
}

// Values the window does not use itself go back to the file as they came.
struct TKeptValue {
  const char* name;
  QByteArray file;
  QStringList expectedLines;  // lines that must be in the file after exit
};

class ConfigKept : public ::testing::TestWithParam<TKeptValue> {};

TEST_P(ConfigKept, WrittenBackAtExit) {
  TWindowEnv env;
  env.WriteConfig(GetParam().file);
  { TMainForm form(env.Env()); }
  const QStringList lines = Lines(env.ReadConfig());
  for (const QString& l : GetParam().expectedLines) EXPECT_TRUE(lines.contains(l)) << l.toStdString();
  for (const char* key : {"Placement=", "HorizSplitter=", "Skin=", "SkinEnable=", "Language=", "Dimension="})
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(key))).size(), 1) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ConfigKept,
    ::testing::Values(
        TKeptValue{"SkinOff", "[GUI]\r\nSkinEnable=0\r\n", {QStringLiteral("SkinEnable=0")}},
        TKeptValue{"Dimension7", "[Settings]\r\nDimension=7\r\n", {QStringLiteral("Dimension=7")}},
        TKeptValue{"OtherSkin", "[GUI]\r\nSkin=Topaz (internal)\r\n", {QStringLiteral("Skin=Topaz (internal)")}},
        TKeptValue{"CommentHeight", "[GUI]\r\nHorizSplitter=150\r\n", {QStringLiteral("HorizSplitter=150")}},
        TKeptValue{"UnknownKeysAndSections",
                   "; written by hand\r\n[GUI]\r\nFuture=yes\r\n[Settings]\r\nLanguage=0\r\n\r\n[Extra]\r\nA=1\r\n",
                   {QStringLiteral("; written by hand"), QStringLiteral("Future=yes"), QStringLiteral("[Extra]"),
                    QStringLiteral("A=1")}},
        // Any language other than English reads, and is written, as Russian.
        TKeptValue{"LanguageOutOfRange", "[Settings]\r\nLanguage=5\r\n", {QStringLiteral("Language=0")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellConfig, ThemeSwitchAndHeightsAreRead) {
  TWindowEnv env;
  env.WriteConfig("[GUI]\r\nSkinEnable=0\r\nHorizSplitter=150\r\n[Settings]\r\nDimension=7\r\n");
  TMainForm form(env.Env());
  EXPECT_FALSE(FormAccess::Config(form).SkinEnable);
  EXPECT_EQ(FormAccess::Config(form).Dimension, 7);
  ShowWithTable(form);
  EXPECT_EQ(Child<QPlainTextEdit>(form, "CommentMemo")->height(), 150);
}

TEST(ShellConfig, LanguageOutOfRangeStartsRussian) {
  TWindowEnv env;
  env.WriteConfig("[Settings]\r\nLanguage=5\r\n");
  TMainForm form(env.Env());
  EXPECT_EQ(FormAccess::Config(form).Lang, ruRU);
  EXPECT_EQ(form.Language(), ruRU);
  EXPECT_TRUE(Child<QAction>(form, "smRU")->isChecked());
  EXPECT_FALSE(Child<QAction>(form, "smEN")->isChecked());
  EXPECT_EQ(Child<QAction>(form, "ActionOpen")->text(), QStringLiteral("Открыть"));
  EXPECT_TRUE(env.untranslated.isEmpty());
}

class BadPlacement : public ::testing::TestWithParam<const char*> {};

std::string BadPlacementName(const ::testing::TestParamInfo<const char*>& info) {
  static const char* const names[] = {"Empty", "Short", "OddDigits", "NotHex", "WrongLength"};
  return names[info.index];
}

TEST_P(BadPlacement, IsIgnoredAndReplacedAtExit) {
  TWindowEnv env;
  env.WriteConfig(QByteArray("[GUI]\r\nPlacement=") + GetParam() + "\r\n");
  {
    TMainForm form(env.Env());
    EXPECT_FALSE(FormAccess::Config(form).Placement.has_value());
    ExpectDesignedPlacement(form);
  }
  EXPECT_TRUE(PlacementFromHex(PlacementOf(env.ReadConfig()).toStdString()).has_value())
      << env.ReadConfig().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Shell, BadPlacement,
    ::testing::Values("", "2C000000",
                      // one digit short of a whole record
                      "2C0000000000000001000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF280000001E000000B4030000C602000",
                      // a non-hex digit
                      "2C0000000000000001000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF28000000ZZ000000B4030000C6020000",
                      // a length field other than 44
                      "2B0000000000000001000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF280000001E000000B4030000C6020000"),
    BadPlacementName);

TEST(ShellConfig, PlacementRoundTrip) {
  TWindowEnv env;
  const QRect normal = Fitting();
  const QString written = PlacementHex(normal);
  env.WriteConfig("[GUI]\r\nPlacement=" + written.toLatin1() + "\r\n");
  {
    TMainForm form(env.Env());
    ASSERT_TRUE(FormAccess::Config(form).Placement.has_value());
    EXPECT_EQ(form.pos(), normal.topLeft());
    EXPECT_EQ(form.size(), normal.size());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.pos(), normal.topLeft());
    EXPECT_EQ(form.size(), normal.size());
    form.close();
  }
  // Unchanged, however wide the frame that the window got on screen.
  EXPECT_EQ(PlacementOf(env.ReadConfig()), written);
  TMainForm again(env.Env());
  EXPECT_EQ(again.pos(), normal.topLeft());
  EXPECT_EQ(again.size(), normal.size());
}

// A placement saved on a larger screen, or partly off this one, opens
// wholly inside the screen's free area: shrunk where it is larger, moved
// as little as needed; the status bar and the table's right edge in reach.
TEST(ShellConfig, SavedPlacementIsFittedIntoTheScreen) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  struct TCase {
    const char* name;
    QRect saved;
  };
  const TCase cases[] = {
      {"larger than the screen", QRect(1, 20, 1000, 750)},
      {"hanging off the right and bottom", QRect(room.right() - 300, room.bottom() - 200, 800, 560)},
      {"above and left of it", QRect(room.left() - 100, room.top() - 50, 800, 560)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TWindowEnv env;
    env.WriteConfig("[GUI]\r\nPlacement=" + PlacementHex(c.saved).toLatin1() + "\r\n");
    TMainForm form(env.Env());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(room.contains(form.frameGeometry())) << form.frameGeometry().x() << "," << form.frameGeometry().y()
                                                     << " " << form.frameGeometry().width() << "x"
                                                     << form.frameGeometry().height();
    EXPECT_LE(form.width(), std::max(c.saved.width(), Room().width()));
    const QStatusBar* bar = form.statusBar();
    EXPECT_LE(bar->mapToGlobal(QPoint(0, bar->height())).y(), room.bottom() + 1);
    EXPECT_LE(form.mapToGlobal(QPoint(form.width(), 0)).x(), room.right() + 1);
  }
}

// The program's icon is given once the window is on screen, not left out.
TEST(ShellConfig, WindowGetsTheProgramIconOnceShown) {
  TWindowEnv env;
  env.WriteConfig("[Settings]\r\nLanguage=0\r\n");
  TMainForm form(env.Env());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(WaitFor([&] { return !form.windowIcon().isNull(); }, 3000));
  EXPECT_FALSE(form.windowIcon().pixmap(32, 32).isNull());
}

// A window closed while minimised comes back normal, where it was.
TEST(ShellConfig, MinimisedWindowOpensNormal) {
  TWindowEnv env;
  env.WriteConfig("[GUI]\r\nPlacement=" + PlacementHex(Fitting(), 2).toLatin1() + "\r\n");
  TMainForm form(env.Env());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(form.pos(), Fitting().topLeft());
  EXPECT_EQ(form.size(), Fitting().size());
}

TEST(ShellConfig, MovedWindowIsWrittenWhereItStands) {
  TWindowEnv env;
  env.WriteConfig("[Settings]\r\nLanguage=0\r\n");
  {
    TMainForm form(env.Env());
    form.setGeometry(Fitting(30));
  }
  const auto p = PlacementFromHex(PlacementOf(env.ReadConfig()).toStdString());
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->showCmd, 1u);
  TMainForm again(env.Env());
  EXPECT_EQ(again.geometry(), Fitting(30));
}

TEST(ShellConfig, MaximisedWindowKeepsItsNormalRectangle) {
  TWindowEnv env;
  const QString written = PlacementHex(Fitting(), 3);
  env.WriteConfig("[GUI]\r\nPlacement=" + written.toLatin1() + "\r\n");
  {
    TMainForm form(env.Env());
    EXPECT_TRUE(form.isMaximized());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  const auto p = PlacementFromHex(PlacementOf(env.ReadConfig()).toStdString());
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->showCmd, 3u);
  EXPECT_EQ(QRect(QPoint(p->normalLeft, p->normalTop), QPoint(p->normalRight - 1, p->normalBottom - 1)), Fitting());
}

// A folder that cannot be made must not stop the window, nor lose the
// language chosen.
TEST(ShellConfig, UnwritableDocumentsFolder) {
  TWindowEnv env;
  TMainFormEnv e = env.Env();
  QFile blocker(env.documents.path() + QStringLiteral("/Quorvel"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder belongs
  blocker.close();
  env.languageChoice = 1;
  {
    TMainForm form(std::move(e));
    EXPECT_EQ(FormAccess::Config(form).Lang, enUS);
  }
  EXPECT_EQ(env.dialogs.Errors().size(), 1) << "the failed write is shown";
}

// --- status bar ---------------------------------------------------------------

// No bar shows outside a download, with a table or without: panel 0 takes
// all but panel 1.
TEST(ShellStatusBar, PanelsFollowTheWidth) {
  TWindowEnv env;
  TMainForm form(env.Env());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  for (const bool table : {false, true}) {
    if (table) FormAccess::ShowTableView(form);
    for (const int width : {801, 800, 1024, 1367}) {
      form.resize(width, 600);
      QApplication::processEvents();
      SCOPED_TRACE(testing::Message() << "width " << width << (table ? " table" : " idle"));
      ASSERT_EQ(Child<QStatusBar>(form, "MainStatusBar")->width(), width);
      EXPECT_EQ(Child<QStatusBar>(form, "MainStatusBar")->height(), 22);
      EXPECT_EQ(Child<QLabel>(form, "StatusPanel0")->width(), width - 150);
      EXPECT_EQ(Child<QLabel>(form, "StatusPanel1")->geometry(), QRect(width - 150, 0, 150, 22));
      EXPECT_FALSE(Child<QProgressBar>(form, "ProgressBarLoad")->isVisible());
    }
  }
}

// Hints are tool tips: a hovered command, or a status tip from anywhere in
// the window, never paints over the panels.
TEST(ShellStatusBar, HintsLeaveThePanelsAlone) {
  TWindowEnv env;
  TMainForm form(env.Env());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  FormAccess::SetStatus(form, QStringLiteral("Готов."));
  auto* bar = Child<QStatusBar>(form, "MainStatusBar");
  auto* panel0 = Child<QLabel>(form, "StatusPanel0");
  for (QAction* a : form.findChildren<QAction*>()) {
    if (a->objectName().isEmpty()) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_TRUE(a->statusTip().isEmpty());
    if (!a->text().isEmpty()) {
      EXPECT_FALSE(a->toolTip().isEmpty());
    }
    a->hover();
    a->showStatusText(&form);
  }
  for (QWidget* w : {static_cast<QWidget*>(Child<QToolBar>(form, "MainToolBar")), static_cast<QWidget*>(bar),
                     static_cast<QWidget*>(Child<QTabBar>(form, "TabControlTable"))}) {
    QStatusTipEvent tip(QStringLiteral("a hint"));
    QApplication::sendEvent(w, &tip);
  }
  QApplication::processEvents();
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  EXPECT_EQ(panel0->text(), QStringLiteral("Готов."));
  EXPECT_TRUE(panel0->isVisible());
  EXPECT_TRUE(Child<QLabel>(form, "StatusPanel1")->isVisible());
}

// Panel 0 keeps a margin from the window's edge and ends a text too long
// for it in "...", with the whole text as its tool tip; it never reaches
// under the progress bar.
TEST(ShellStatusBar, LongTextIsElidedWithTheWholeTextAsToolTip) {
  TWindowEnv env;
  TMainForm form(env.Env());
  form.resize(801, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* panel0 = Child<QLabel>(form, "StatusPanel0");
  EXPECT_GE(panel0->contentsMargins().left(), 2);
  EXPECT_GE(Child<QLabel>(form, "StatusPanel1")->contentsMargins().right(), 2);
  const QString longText = QStringLiteral(
      "Архив прочитан: 12345 повторяющихся, 23456 уникальных, 34567 новых "
      "результатов. Архив прочитан не полностью.");
  for (const bool table : {false, true}) {
    SCOPED_TRACE(table ? "table" : "progress");
    if (table) FormAccess::ShowTableView(form);
    for (const QString& text : {QStringLiteral("Готов."), longText}) {
      FormAccess::SetStatus(form, text);
      EXPECT_EQ(FormAccess::StatusText(form), text);
      const int room = panel0->contentsRect().width();
      const bool fits = panel0->fontMetrics().horizontalAdvance(text) <= room;
      EXPECT_EQ(fits, text != longText);
      if (fits) {
        EXPECT_EQ(panel0->text(), text);
        EXPECT_TRUE(panel0->toolTip().isEmpty());
      } else {
        EXPECT_TRUE(panel0->text().endsWith(QStringLiteral("..."))) << panel0->text().toStdString();
        EXPECT_TRUE(text.startsWith(panel0->text().chopped(3)));
        EXPECT_LE(panel0->fontMetrics().horizontalAdvance(panel0->text()), room);
        EXPECT_EQ(panel0->toolTip(), text);
      }
      if (!Child<QProgressBar>(form, "ProgressBarLoad")->isHidden()) {
        EXPECT_LE(panel0->geometry().right(), Child<QProgressBar>(form, "ProgressBarLoad")->geometry().left());
      }
    }
  }
  // Wider, the same text is shown whole again.
  form.resize(1600, 600);
  QApplication::processEvents();
  EXPECT_EQ(panel0->text(), longText);
  EXPECT_TRUE(panel0->toolTip().isEmpty());
}

// The language items are radio items of one exclusive group.
// Alt and a title's first letter open that menu, in either language;
// titles that share the letter take turns.
TEST(ShellMenus, AltAndAFirstLetterOpenTheMenu) {
  const struct {
    int lang;
    QString letter;
    std::vector<const char*> menus;  // opened by the letter pressed again and again
  } cases[] = {
      {0, QStringLiteral("ф"), {"smFile", "smFile"}},
      {0, QStringLiteral("П"), {"smEdit", "smDevice", "smParams", "smEdit"}},
      {0, QStringLiteral("а"), {"smAnalysis"}},
      {1, QStringLiteral("d"), {"smDevice"}},
      {1, QStringLiteral("p"), {"smParams"}},
      {1, QStringLiteral("E"), {"smEdit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter.toStdString());
    TWindowEnv env;
    env.WriteConfig(QByteArray("[Settings]\r\nLanguage=") + QByteArray::number(c.lang) + "\r\n");
    TMainForm form(env.Env());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char* menu : c.menus) {
      QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : &form;
      QKeyEvent press(QEvent::KeyPress, 0, Qt::AltModifier, c.letter);
      QApplication::sendEvent(target, &press);
      EXPECT_EQ(form.menuBar()->activeAction(), Child<QMenu>(form, menu)->menuAction()) << menu;
    }
    // A letter no title begins with opens nothing.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QKeyEvent other(QEvent::KeyPress, 0, Qt::AltModifier, QStringLiteral("z"));
    QApplication::sendEvent(&form, &other);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

TEST(ShellMenus, LanguageItemsCarryRadioMarks) {
  TWindowEnv env;
  TMainForm form(env.Env());
  QAction* ru = Child<QAction>(form, "smRU");
  QAction* en = Child<QAction>(form, "smEN");
  ASSERT_NE(ru->actionGroup(), nullptr);
  EXPECT_EQ(ru->actionGroup(), en->actionGroup());
  EXPECT_TRUE(ru->actionGroup()->isExclusive());
  EXPECT_TRUE(ru->isCheckable() && en->isCheckable());
  EXPECT_NE(ru->isChecked(), en->isChecked());
  // An icon would be painted over the mark.
  EXPECT_TRUE(ru->icon().isNull() && en->icon().isNull());
}

// --- column fitting on the window's grid --------------------------------------

struct TFitCase {
  const char* name;
  int windowWidth;
  int fixedCols;
  int rows;        // data rows; enough of them bring the vertical scroll bar
  int textLength;  // characters of the widest texts
};

class FitOnWindowGrid : public ::testing::TestWithParam<TFitCase> {};

TEST_P(FitOnWindowGrid, WidthsHoldTheTextsAndFillTheView) {
  const TFitCase& k = GetParam();
  TWindowEnv env;
  TMainForm form(env.Env());
  form.resize(k.windowWidth, 600);
  ShowWithTable(form);
  TStringGridView& g = *Child<tarn2::TStringGridView>(form, "BasicGrid");
  const int cols = 4;
  g.BeginUpdate();
  g.SetColCount(cols);
  g.SetRowCount(k.rows + 1);
  g.SetFixedRows(1);
  g.SetFixedCols(k.fixedCols);
  for (int c = 0; c < cols; ++c) {
    g.SetCell(c, 0, u"Заголовок");
    for (int r = 1; r <= k.rows; ++r)
      g.SetCell(c, r, QString(QStringLiteral("Ж")).repeated(1 + (r * (c + 1)) % k.textLength).toStdU16String());
  }
  g.EndUpdate();
  FitGridColumns(g);
  QApplication::processEvents();

  const QFontMetrics metrics(g.font());
  int sum = 0, fittedSum = 0;
  for (int c = 0; c < cols; ++c) {
    int widest = 0, measured = 0;
    for (int r = 0; r < g.RowCount(); ++r) {
      const std::u16string text = g.Cell(c, r);
      widest = std::max(widest, g.TextWidth(text));
      measured = std::max(measured, metrics.horizontalAdvance(QString::fromStdU16String(text)));
    }
    EXPECT_GE(widest, measured) << "the grid measures its texts no narrower than they are drawn";
    // The spare width spreads over the scrolling columns, one pixel short
    // each for the grid lines, so a fitted column may lose a pixel or two.
    EXPECT_GE(g.ColWidth(c), widest + 15 - 2) << "column " << c;
    fittedSum += widest + 15;
    sum += g.ColWidth(c);
  }
  const int client = g.ClientWidth();
  EXPECT_EQ(client, g.viewport()->width());
  if (fittedSum >= client) {
    // The texts alone do not fit: every column keeps its text width and the
    // table scrolls sideways.
    EXPECT_EQ(sum, fittedSum);
    EXPECT_GT(g.horizontalScrollBar()->maximum(), 0);
  } else {
    EXPECT_LE(sum, client);
    EXPECT_GE(sum, client - (cols - k.fixedCols) - 1);
    EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0) << "nothing hidden to the right";
  }
}

INSTANTIATE_TEST_SUITE_P(Shell, FitOnWindowGrid,
                         ::testing::Values(TFitCase{"Wide", 1200, 0, 5, 8}, TFitCase{"WideFixed", 1200, 1, 5, 8},
                                           TFitCase{"WideScrolling", 1200, 1, 300, 8},
                                           TFitCase{"Narrow", 800, 0, 5, 40}, TFitCase{"NarrowFixed", 800, 2, 300, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window refits its grid whenever its size changes.
TEST(ShellGridFit, RefitOnResize) {
  TWindowEnv env;
  TMainForm form(env.Env());
  form.resize(900, 600);
  ShowWithTable(form);
  TStringGridView& g = *Child<tarn2::TStringGridView>(form, "BasicGrid");
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetFixedRows(1);
  for (int r = 0; r < 3; ++r) {
    g.SetCell(0, r, u"Дата");
    g.SetCell(1, r, u"Значение");
  }
  FitGridColumns(g);
  const int before = g.ColWidth(0) + g.ColWidth(1);
  form.resize(1300, 600);
  QApplication::processEvents();
  const int after = g.ColWidth(0) + g.ColWidth(1);
  EXPECT_GT(after, before + 300);
  EXPECT_LE(after, g.ClientWidth());
}

// --- PrepareLink --------------------------------------------------------------

enum class TAnswer { Yes, No, Closed };

struct TMerge {
  TAnswer answer;
  int lang;
};

class PrepareLinkMerge : public ::testing::TestWithParam<TMerge> {};

std::string MergeName(const ::testing::TestParamInfo<TMerge>& info) {
  static const char* const answers[] = {"Yes", "No", "Closed"};
  return std::string(answers[int(info.param.answer)]) + (info.param.lang ? "English" : "Russian");
}

// Yes keeps the link and merges; No replaces it; closed with Escape, the
// pick is cancelled and the link is left as it was.
TEST_P(PrepareLinkMerge, KeepsTheLinkUnlessAnsweredNo) {
  TWindowEnv env;
  env.WriteConfig(QByteArray("[Settings]\r\nLanguage=") + QByteArray::number(GetParam().lang) + "\r\n");
  TMainForm form(env.Env());

  EXPECT_TRUE(FormAccess::PrepareLink(form, dev2));
  EXPECT_TRUE(env.dialogs.Questions().isEmpty()) << "nothing to merge with";
  ASSERT_TRUE(FormAccess::DeviceLink(form));
  EXPECT_EQ(FormAccess::DeviceLink(form)->GetLang(), GetParam().lang);
  EXPECT_TRUE(FormAccess::DeviceLink(form)->GetOnComplete());
  EXPECT_FALSE(FormAccess::LoadTypeFile(form));

  // Marks on the held link that a kept link must still carry.
  const std::weak_ptr<ITarn2> held = FormAccess::DeviceLink(form);
  const TLang otherLang = GetParam().lang == ruRU ? enUS : ruRU;
  FormAccess::DeviceLink(form)->SetLang(otherLang);
  int marked = 0;
  FormAccess::DeviceLink(form)->SetOnComplete([&marked](TOperationType) { ++marked; });

  switch (GetParam().answer) {
    case TAnswer::Yes: env.dialogs.Yes(); break;
    case TAnswer::No: env.dialogs.No(); break;
    case TAnswer::Closed: env.dialogs.Closed(); break;
  }
  EXPECT_EQ(FormAccess::PrepareLink(form, dev2), GetParam().answer != TAnswer::Closed);
  ASSERT_EQ(env.dialogs.Questions().size(), 1);
  EXPECT_EQ(env.dialogs.Questions()[0], GetParam().lang ? QStringLiteral("Merge results from files/devices?")
                                                        : QStringLiteral("Объединить результаты из файлов/приборов?"));
  ASSERT_TRUE(FormAccess::DeviceLink(form));
  if (GetParam().answer == TAnswer::No) {
    EXPECT_TRUE(held.expired()) << "the old link goes with its results";
    EXPECT_FALSE(FormAccess::LoadTypeFile(form));
    EXPECT_EQ(FormAccess::DeviceLink(form)->GetLang(), GetParam().lang);
    EXPECT_TRUE(FormAccess::DeviceLink(form)->GetOnComplete());
  } else {
    EXPECT_EQ(FormAccess::DeviceLink(form), held.lock());
    EXPECT_EQ(FormAccess::LoadTypeFile(form), GetParam().answer == TAnswer::Yes);
    EXPECT_EQ(FormAccess::DeviceLink(form)->GetLang(), otherLang);
    FormAccess::DeviceLink(form)->GetOnComplete()(otDevConnect);
    EXPECT_EQ(marked, 1) << "the handler was left as it was";
  }
  EXPECT_TRUE(env.dialogs.Unexpected().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shell, PrepareLinkMerge,
                         ::testing::Values(TMerge{TAnswer::Yes, 0}, TMerge{TAnswer::No, 0}, TMerge{TAnswer::Closed, 0},
                                           TMerge{TAnswer::Yes, 1}, TMerge{TAnswer::No, 1}, TMerge{TAnswer::Closed, 1}),
                         MergeName);

// A meter of another generation, with nothing held: no link is made, and a
// later download finds none rather than a half-made one.
TEST(ShellPrepareLink, OtherGenerationWithoutLink) {
  TWindowEnv env;
  env.WriteConfig("[Settings]\r\nLanguage=0\r\n");
  TMainForm form(env.Env());
  EXPECT_TRUE(FormAccess::PrepareLink(form, devUnknown));
  EXPECT_FALSE(FormAccess::DeviceLink(form));
  EXPECT_FALSE(FormAccess::LoadTypeFile(form));
  EXPECT_TRUE(env.dialogs.Calls().isEmpty());
}

}  // namespace
}  // namespace tarn2::test

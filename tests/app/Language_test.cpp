// The main window's language: the switch at start-up, the language menu,
// and that every designed text of the window has its twin in the table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "FakeMeters.h"
#include "WindowEnv.h"
#include "ui/Icons.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

using TTexts = QMap<QString, QString>;

// Every text of the window that the user can read, outside the results and
// the status bar: title, menu titles, actions in menus and pop-up menus,
// tool button hints, tab captions.
TTexts Snapshot(TMainForm& form) {
  TTexts t;
  t[QStringLiteral("window")] = form.windowTitle();
  t[QStringLiteral("application")] = QGuiApplication::applicationDisplayName();
  const QList<QMenu*> menus = {Child<QMenu>(form, "smFile"),   Child<QMenu>(form, "smDevice"),
                               Child<QMenu>(form, "smParams"), Child<QMenu>(form, "smLang"),
                               Child<QMenu>(form, "smHelp"),   Child<QMenu>(form, "BasicPopupMenu")};
  for (QMenu* m : menus) {
    const QString name = m->objectName();
    if (m != Child<QMenu>(form, "BasicPopupMenu")) {
      t[name + QStringLiteral(".title")] = m->title();
      t[name + QStringLiteral(".hint")] = m->menuAction()->toolTip();
    }
    int i = 0;
    for (QAction* a : m->actions()) {
      const QString key = name + QLatin1Char('/') + QString::number(i++) + QLatin1Char(' ') + a->objectName();
      if (a->isSeparator()) {
        t[key] = QStringLiteral("<separator>");
        continue;
      }
      t[key + QStringLiteral(".text")] = a->text();
      t[key + QStringLiteral(".hint")] = a->toolTip();
      t[key + QStringLiteral(".status")] = a->statusTip();
    }
  }
  int i = 0;
  for (QAction* a : Child<QToolBar>(form, "MainToolBar")->actions()) {
    auto* b = qobject_cast<QToolButton*>(Child<QToolBar>(form, "MainToolBar")->widgetForAction(a));
    if (!b) continue;
    const QString key = QStringLiteral("toolbar/") + QString::number(i++);
    t[key + QStringLiteral(".hint")] = b->toolTip();  // the buttons show icons only
  }
  for (int tab = 0; tab < Child<QTabBar>(form, "TabControlTable")->count(); ++tab)
    t[QStringLiteral("tab/") + QString::number(tab)] = Child<QTabBar>(form, "TabControlTable")->tabText(tab);
  return t;
}

// Texts of one column of the translation table.
QStringList Column(bool english) {
  QStringList out;
  const auto add = [&](const auto& table) {
    for (const TTransRow& row : table) out << QString::fromStdU16String(std::u16string(english ? row.en : row.ru));
  };
  add(TranslationTable);
  add(AddedTranslationRows);
  return out;
}

// Texts that are in the table, and are not the window's own.
const QStringList kNotLooked = {QStringLiteral("<separator>")};

void ExpectAllIn(const TTexts& texts, bool english) {
  const QStringList column = Column(english);
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (it.value().isEmpty() || kNotLooked.contains(it.value())) continue;
    if (it.key().startsWith(QLatin1String("tab/"))) continue;  // set by the window, not the table
    EXPECT_TRUE(column.contains(it.value())) << it.key().toStdString() << " = \"" << it.value().toStdString()
                                             << "\" is not in the " << (english ? "English" : "Russian") << " column";
  }
}

void ExpectSameIcon(const QIcon& a, const QIcon& b) {
  EXPECT_EQ(a.pixmap(24, 24).toImage(), b.pixmap(24, 24).toImage());
}

std::string Reports(const TWindowEnv& env) { return env.untranslated.join(QLatin1Char('|')).toStdString(); }

class LanguageMenu : public ::testing::Test {
 protected:
  TWindowEnv env;
  std::unique_ptr<TMainForm> form;

  void Start(int lang) {
    env.WriteConfig(QByteArray("[Settings]\r\nLanguage=") + QByteArray::number(lang) + "\r\n");
    form = std::make_unique<TMainForm>(env.Env());
    ASSERT_EQ(form->Language(), lang);
  }
  void TearDown() override {
    form.reset();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
  }
};

TEST_F(LanguageMenu, EnglishAndBackRestoresEveryText) {
  Start(0);
  const TTexts russian = Snapshot(*form);
  ExpectAllIn(russian, false);

  Child<QAction>(*form, "smEN")->trigger();
  EXPECT_EQ(form->Language(), enUS);
  EXPECT_EQ(FormAccess::Config(*form).Lang, enUS);
  EXPECT_EQ(FormAccess::StatusText(*form), QStringLiteral("Language changed - English"));
  const TTexts english = Snapshot(*form);
  ExpectAllIn(english, true);
  EXPECT_EQ(english[QStringLiteral("tab/0")], QStringLiteral("Humidity"));
  EXPECT_EQ(english[QStringLiteral("tab/1")], QStringLiteral("Graduation"));
  EXPECT_EQ(Child<QMenu>(*form, "smFile")->title(), QStringLiteral("File"));
  EXPECT_EQ(Child<QMenu>(*form, "smParams")->title(), QStringLiteral("Paremeters"));
  EXPECT_EQ(Child<QMenu>(*form, "smLang")->title(), QStringLiteral("Language(Язык)"));
  EXPECT_EQ(Child<QAction>(*form, "ActionMatCoeffs")->text(), QStringLiteral("Edit \u0441oefficients"));
  EXPECT_EQ(Child<QAction>(*form, "ActionSaveAs")->text(), QStringLiteral("Save as\u2026"));
  EXPECT_EQ(Child<QAction>(*form, "ActionReport")->toolTip(), QStringLiteral("Print report"));
  ExpectSameIcon(Child<QMenu>(*form, "smLang")->icon(), LangIcon(enUS));

  // Every text that changes must have changed; the rest are equal pairs.
  for (auto it = russian.begin(); it != russian.end(); ++it) {
    const QString& ru = it.value();
    if (ru.isEmpty() || ru == english[it.key()]) {
      const bool equalPair = ru.isEmpty() || Column(false).indexOf(ru) == Column(true).indexOf(ru);
      EXPECT_TRUE(equalPair) << it.key().toStdString() << " stayed \"" << ru.toStdString() << "\"";
    }
  }

  Child<QAction>(*form, "smRU")->trigger();
  EXPECT_EQ(form->Language(), ruRU);
  EXPECT_EQ(FormAccess::StatusText(*form), QStringLiteral("Язык изменен - Русский"));
  EXPECT_EQ(Snapshot(*form), russian);
  ExpectSameIcon(Child<QMenu>(*form, "smLang")->icon(), LangIcon(ruRU));
  EXPECT_TRUE(env.untranslated.isEmpty()) << Reports(env);
  EXPECT_TRUE(env.dialogs.Calls().isEmpty());
}

// A window started in English and switched to Russian reads exactly as one
// started in Russian.
TEST_F(LanguageMenu, StartedInEnglishSwitchesToTheDesignedTexts) {
  TTexts designed;
  {
    TWindowEnv plain;
    plain.WriteConfig("[Settings]\r\nLanguage=0\r\n");
    TMainForm russian(plain.Env());
    designed = Snapshot(russian);
  }
  Start(1);
  ExpectAllIn(Snapshot(*form), true);
  Child<QAction>(*form, "smEN")->trigger();  // clicking the checked item clears it: Russian
  EXPECT_EQ(form->Language(), ruRU);
  EXPECT_TRUE(Child<QAction>(*form, "smRU")->isChecked());
  EXPECT_FALSE(Child<QAction>(*form, "smEN")->isChecked());
  EXPECT_EQ(FormAccess::StatusText(*form), QStringLiteral("Язык изменен - Русский"));
  EXPECT_EQ(Snapshot(*form), designed);
  EXPECT_TRUE(env.untranslated.isEmpty()) << Reports(env);
}

TEST_F(LanguageMenu, ClickingTheActiveRussianChangesNoText) {
  Start(0);
  ASSERT_TRUE(FormAccess::PrepareLink(*form, dev2));
  FormAccess::DeviceLink(*form)->SetLang(enUS);  // out of step, as after a merge
  const TTexts before = Snapshot(*form);
  Child<QAction>(*form, "smRU")->trigger();
  EXPECT_TRUE(Child<QAction>(*form, "smRU")->isChecked());
  EXPECT_FALSE(Child<QAction>(*form, "smEN")->isChecked());
  EXPECT_EQ(form->Language(), ruRU);
  EXPECT_EQ(Snapshot(*form), before);
  EXPECT_EQ(FormAccess::StatusText(*form), QStringLiteral("Язык изменен - Русский"));
  EXPECT_EQ(FormAccess::DeviceLink(*form)->GetLang(), ruRU);
  EXPECT_TRUE(env.untranslated.isEmpty()) << Reports(env);
}

TEST_F(LanguageMenu, MenuKeepsOneItemChecked) {
  Start(0);
  ASSERT_TRUE(FormAccess::PrepareLink(*form, dev2));
  struct TClick {
    const char* item;
    TLang after;
  };
  const TClick clicks[] = {{"smEN", enUS}, {"smRU", ruRU}, {"smEN", enUS}, {"smEN", ruRU},
                           {"smRU", ruRU}, {"smEN", enUS}, {"smRU", ruRU}};
  int n = 0;
  for (const TClick& c : clicks) {
    SCOPED_TRACE(testing::Message() << "click " << n++);
    Child<QAction>(*form, c.item)->trigger();
    EXPECT_EQ(FormAccess::Config(*form).Lang, c.after);
    EXPECT_EQ(form->Language(), c.after);
    EXPECT_EQ(FormAccess::DeviceLink(*form)->GetLang(), c.after);
    EXPECT_EQ(Child<QAction>(*form, "smEN")->isChecked(), c.after == enUS);
    EXPECT_EQ(Child<QAction>(*form, "smRU")->isChecked(), c.after == ruRU);
    EXPECT_EQ(Child<QAction>(*form, "ActionOpen")->text(),
              c.after == enUS ? QStringLiteral("Open") : QStringLiteral("Открыть"));
    EXPECT_EQ(FormAccess::StatusText(*form), c.after == enUS ? QStringLiteral("Language changed - English")
                                                             : QStringLiteral("Язык изменен - Русский"));
  }
  EXPECT_TRUE(env.untranslated.isEmpty()) << Reports(env);
}

// Qt's own dialogs (file dialogs, button texts) speak the window's language.
TEST_F(LanguageMenu, QtDialogsFollowTheWindowLanguage) {
  const auto dateColumn = [] { return QCoreApplication::translate("QFileSystemModel", "Date Modified"); };
  // A text Qt's Russian translation lacks: the type of a folder in the list.
  const auto folderType = [] { return QCoreApplication::translate("QAbstractFileIconProvider", "Folder"); };
  Start(0);
  EXPECT_EQ(dateColumn(), QStringLiteral("Дата изменения"));
  EXPECT_EQ(folderType(), QStringLiteral("Папка"));
  Child<QAction>(*form, "smEN")->trigger();
  EXPECT_EQ(dateColumn(), QStringLiteral("Date Modified"));
  EXPECT_EQ(folderType(), QStringLiteral("Folder"));
  Child<QAction>(*form, "smEN")->trigger();
  EXPECT_EQ(dateColumn(), QStringLiteral("Дата изменения"));
  EXPECT_EQ(folderType(), QStringLiteral("Папка"));
}

// A switch makes the table again in the new language, keeping the rows
// selected, and titles the meters in the device box as the window's title.
TEST(LanguageSwitch, RebuildsTheTableAndTheDeviceBox) {
  TMeterWindow w;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(6, {0, 0, 1}));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  TStringGridView* grid = w.BasicGrid();
  grid->SetSelection({0, 2, grid->ColCount() - 1, 3});
  const QString comment = w.CommentMemo()->toPlainText();
  EXPECT_EQ(w.sDevSelectBox()->currentText(), TFakeMeters::Title(0x0805, ruRU));
  w.Action("smEN")->trigger();
  EXPECT_EQ(QString::fromStdU16String(grid->Cell(0, 0)), QStringLiteral("Date"));
  EXPECT_EQ(QString::fromStdU16String(grid->Cell(5, 0)), QStringLiteral("Sensor"));
  const QString sensor = QString::fromStdU16String(grid->Cell(5, 1));
  EXPECT_TRUE(QStringList({"Sonde", "Planar", "Volumetric", "Built-in"}).contains(sensor)) << sensor.toStdString();
  EXPECT_EQ(grid->Selection().Top, 2);
  EXPECT_EQ(grid->Selection().Bottom, 3);
  EXPECT_EQ(w.CommentMemo()->toPlainText(), comment);
  EXPECT_EQ(w.sDevSelectBox()->currentText(), TFakeMeters::Title(0x0805, enUS));
  EXPECT_TRUE(w.form->windowTitle().endsWith(TFakeMeters::Title(0x0805, enUS))) << w.form->windowTitle().toStdString();
  w.Action("smRU")->trigger();
  EXPECT_EQ(w.sDevSelectBox()->currentText(), TFakeMeters::Title(0x0805, ruRU));
  EXPECT_EQ(QString::fromStdU16String(grid->Cell(0, 0)), QStringLiteral("Дата"));
}

// The language chosen from the menu is the one the file keeps.
TEST_F(LanguageMenu, MenuChoiceIsWrittenAtExit) {
  Start(0);
  Child<QAction>(*form, "smEN")->trigger();
  form.reset();
  EXPECT_TRUE(env.ReadConfig().contains("Language=1")) << env.ReadConfig().toStdString();
}

// The window's own switch, called with its current value, does nothing.
TEST_F(LanguageMenu, SetLanguageToTheCurrentValueIsQuiet) {
  Start(1);
  const TTexts before = Snapshot(*form);
  form->SetLanguage(enUS);
  form->SetLanguage(7);  // any value but Russian means English
  EXPECT_EQ(Snapshot(*form), before);
  EXPECT_TRUE(env.untranslated.isEmpty()) << Reports(env);
}

}  // namespace
}  // namespace tarn2::test

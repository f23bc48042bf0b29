// The calibration editors through a real port and the simulator program:
// writes backed up, checked and undone.
#include <gtest/gtest.h>

#include <QAction>
#include <QTabBar>
#include <QtTest/QTest>

#include "FakeMeters.h"
#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "calib/CalibBackup.h"
#include "config/Config.h"
#include "editors/Materials.h"
#include "editors/Objects.h"
#include "support/ModalWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/SimProcess.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

QAction* Action(QWidget* form, const char* name) { return form->findChild<QAction*>(name); }

// Through the real serial port and the simulator program: a names write
// checked, a meter that stores a name wrong caught, the backup written back.
TEST(WindowEditorsEndToEnd, WriteCheckAndRestoreAgainstTheSimulator) {
  TSimProcess sim(QStringLiteral(TARN2_SIM_PATH), {QStringLiteral("--corrupt-writes"), QStringLiteral("2")});
  ASSERT_FALSE(sim.Port().isEmpty());
  TWindowEnv env;
  env.WriteConfig("[Settings]\nLanguage=0\n");
  TMainFormEnv formEnv = env.Env();
  formEnv.meterPorts = {sim.Port().toStdString()};
  TMainForm form(formEnv);
  form.show();
  form.Start();
  ASSERT_TRUE(
      WaitFor([&] { return FormAccess::StatusText(form).startsWith(QStringLiteral("Архив прочитан")); }, 20000));
  auto* texts = Child<TTextsForm>(form, "TextsForm");
  auto* grid = texts->findChild<TStringGridView*>("ObjectsGrid");
  const auto link = [&] { return FormAccess::DeviceLink(form); };
  const std::filesystem::path data = DataFolder(env.documents.path().toStdString());

  // 1: written and checked.
  Child<QAction>(form, "ActionMatNames")->trigger();
  std::u16string first;
  ASSERT_TRUE(WhileOpen(texts, [&] {
    first = grid->Cell(0, 0);
    grid->SetCell(0, 0, u"Дуб мореный");
    Action(texts, "ActionSave")->trigger();
  }));
  ASSERT_TRUE(WaitFor(
      [&] { return FormAccess::StatusText(form) == QStringLiteral("Имена материалов записаны успешно"); }, 10000))
      << FormAccess::StatusText(form).toStdString();
  EXPECT_EQ(FromCp1251Field(link()->MatNames().Entry(0), TMatNames::kEntrySize), u"Дуб мореный");
  std::vector<TBackupEntry> backups = ListBackups(data);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(FromCp1251Field(backups[0].Backup.Names.Entry(0), TMatNames::kEntrySize), first);

  // 2: the meter keeps the first letter wrong; the error names the backup.
  FormAccess::SetStatus(form, QString());
  Child<QAction>(form, "ActionMatNames")->trigger();
  ASSERT_TRUE(WhileOpen(texts, [&] {
    grid->SetCell(0, 1, u"Ясень");
    Action(texts, "ActionSave")->trigger();
  }));
  ASSERT_TRUE(WaitFor([&] { return !env.dialogs.Errors().isEmpty(); }, 10000));
  const QString error = env.dialogs.Errors()[0];
  EXPECT_TRUE(error.contains(QStringLiteral("Имя 1: записано «Дуб мореный», прочитано «Еуб мореный»")))
      << error.toStdString();
  backups = ListBackups(data);
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_TRUE(error.endsWith(QString::fromStdString(PathText(backups[0].File)))) << error.toStdString();
  EXPECT_NE(FormAccess::StatusText(form), QStringLiteral("Имена материалов записаны успешно"));

  // 3: the first backup written back brings the meter's first names again.
  env.dialogs.File(QString::fromStdString(PathText(backups[1].File)));
  Child<QAction>(form, "ActionMatNames")->trigger();
  ASSERT_TRUE(WhileOpen(texts, [&] {
    Action(texts, "ActionRestore")->trigger();
    EXPECT_EQ(grid->Cell(0, 0), first);
    Action(texts, "ActionSave")->trigger();
  }));
  ASSERT_TRUE(WaitFor(
      [&] { return FormAccess::StatusText(form) == QStringLiteral("Имена материалов записаны успешно"); }, 10000));
  EXPECT_EQ(link()->MatNames(), backups[1].Backup.Names);  // as read back from the meter
  EXPECT_EQ(env.dialogs.Errors().size(), 1);
  form.close();
}

}  // namespace
}  // namespace tarn2::test

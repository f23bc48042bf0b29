// Beyond the windows' design: a write is backed up first and checked by
// reading the meter again; a backup's values come back for review.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QtTest/QTest>
#include <fstream>

#include "EditorBench.h"
#include "archive/NumberText.h"
#include "base/Cp1251.h"
#include "base/AtomicFile.h"
#include "calib/CalibBackup.h"
#include "qt/QtText.h"

namespace tarn2::test {
namespace {

// Looks up an action by object name, as the fixture helper does in the editors test.
QAction* Action(QWidget* form, const char* name) { return form->findChild<QAction*>(name); }

// After Apply the window closes, a backup is written first, and the write is checked by reading
// the meter again, with no second editor window.
TEST(WriteCheck, AWriteIsBackedUpAndCheckedWithoutOpeningTheEditorAgain) {
  TEditorBench b;
  b.ReadCoeffs();
  const TMatCoeffs before = b.meter->Coeffs;
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    b.view->findChild<QTabBar*>("sTabSensors")->setCurrentIndex(1);
    b.CoeffsGrid()->SetCell(1, 1, u"7.000E-01");
    Action(b.view, "ActionSave")->trigger();
  }));
  // Taken after the window closes but before Pump runs the write, so the difference counts only
  // the read-back.
  const uint32_t readsBefore = b.meter->Handled(cmdCoeffsRead);
  b.Pump();
  // Gives a window opened by mistake time to show before the visibility check.
  QTest::qWait(20);  // an editor opened by mistake would show now
  EXPECT_FALSE(b.view->isVisible());
  // The read-back issues five coefficient reads.
  EXPECT_EQ(b.meter->Handled(cmdCoeffsRead), readsBefore + 5);  // the read-back
  EXPECT_EQ(b.meter->Coeffs[0].At(0, 1, 0), 0.7f);
  EXPECT_EQ(b.status, QStringLiteral("Коэффициенты записаны успешно"));
  EXPECT_TRUE(b.dialogs.Calls().isEmpty());
  // Two exchanges are watched: the write and the read-back.
  EXPECT_EQ(b.exchanges, 2);  // the write and the read-back are watched
  // The backup holds the values read before the editor opened.
  const auto files = b.Backups();
  ASSERT_EQ(files.size(), 1u);
  // The backup's file name starts with the twelve characters checked here.
  EXPECT_EQ(files[0].filename().string().substr(0, 12), "0805-coeffs-");
  const TCalibBackup backup = ReadBackup(files[0]);
  EXPECT_EQ(backup.Coeffs, before);
  EXPECT_EQ(backup.Info, b.meter->Info);
  // Only the connect operation was passed on.
  EXPECT_EQ(b.passedOn, (std::vector<TOperationType>{otDevConnect}));
}

// The meter acknowledges a write but keeps one value wrong.
TEST(WriteCheck, AValueStoredWrongIsReportedWithTheBackup) {
  struct Case {
    const char* name;
    bool names;
    QString difference;
  } cases[] = {
      {"names", true, QStringLiteral("Имя 1: записано «Дуб», прочитано «Еуб»")},
      {"coefficients", false, QStringLiteral("Древесина, Планарный, материал 0 (Береза), A0: записано")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorBench b;
    // The meter acknowledges the write but keeps one value wrong.
    b.meter->CorruptWrite = 1;
    TEditorForm* form = c.names ? static_cast<TEditorForm*>(b.texts) : b.view;
    if (c.names)
      b.ReadNames();
    else
      b.ReadCoeffs();
    ASSERT_TRUE(b.WhileOpen(form, [&] {
      // The names case writes a new name; the coefficients case applies the values as read, and
      // the read-back still differs.
      if (c.names) b.NamesGrid()->SetCell(0, 0, u"Дуб");
      Action(form, "ActionSave")->trigger();
    }));
    b.Pump();
    ASSERT_EQ(b.dialogs.Errors().size(), 1);
    const QString error = b.dialogs.Errors()[0];
    EXPECT_TRUE(error.startsWith(QStringLiteral("Проверка записи не пройдена"))) << error.toStdString();
    EXPECT_TRUE(error.contains(c.difference)) << error.toStdString();
    ASSERT_EQ(b.Backups().size(), 1u);
    // The error ends with the backup's path, so the user can find the previous values.
    EXPECT_TRUE(error.endsWith(QString::fromStdString(b.Backups()[0].string()))) << error.toStdString();
    // A failed check leaves the success status empty.
    EXPECT_TRUE(b.status.isEmpty()) << b.status.toStdString();
  }
}

// The meter goes away between the groups of a coefficient write, or stops
// answering: it may hold a partly written calibration, and the user learns
// so, with the backup and how to write it back.
TEST(WriteCheck, AnInterruptedCoefficientWriteSaysHowToGoBack) {
  // Two ways to break off: the port is unplugged, or the meter stops answering.
  for (const bool unplug : {true, false}) {
    SCOPED_TRACE(unplug ? "unplugged" : "silent");
    TEditorBench b;
    b.ReadCoeffs();
    ASSERT_TRUE(b.WhileOpen(b.view, [&] {
      b.view->findChild<QTabBar*>("sTabSensors")->setCurrentIndex(1);
      b.CoeffsGrid()->SetCell(1, 1, u"7.000E-01");
      Action(b.view, "ActionSave")->trigger();
    }));
    // Group 0 is acknowledged; group 1 is sent and never answered.
    b.port->Silent = true;
    // With the port silent, group 0 is acknowledged and group 1 is left waiting for an answer.
    b.Pump();
    if (unplug) {
      b.port->Unplug();
      b.Pump();
      // The unplug path tells the editors that the meter is gone; the silent path reports the
      // exchange as failed.
      b.editors->MeterGone();
    } else {
      b.editors->ExchangeFailed();
    }
    QTest::qWait(20);
    ASSERT_EQ(b.dialogs.Errors().size(), 1);
    const QString error = b.dialogs.Errors()[0];
    ASSERT_EQ(b.Backups().size(), 1u);
    const QString backup = QString::fromStdString(b.Backups()[0].string());
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Запись коэффициентов прервана: прибор может теперь хранить частично "
                                        "записанную калибровку.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Прежние значения сохранены в копии: ") + backup)) << error.toStdString();
    // The error ends with the command that writes the backup back.
    EXPECT_TRUE(error.endsWith(QStringLiteral("tarn2ctl coeffs --port ПОРТ --restore ") + backup))
        << error.toStdString();
    EXPECT_TRUE(b.status.isEmpty());
  }
}

TEST(WriteCheck, NothingIsSentWhenTheBackupCannotBeWritten) {
  TEditorBench b;
  // A file stands where the backups folder must go, so creating the folder fails.
  std::ofstream(b.DataFolder() / "backups") << "a file where the folder belongs";
  b.ReadNames();
  ASSERT_TRUE(b.WhileOpen(b.texts, [&] {
    // Reset makes the names differ so that Apply has something to write.
    Action(b.texts, "ActionDefault")->trigger();
    Action(b.texts, "ActionSave")->trigger();
    // The failed backup leaves the window open with its edits.
    EXPECT_TRUE(b.texts->isVisible());
    EXPECT_TRUE(b.texts->Changed());
    Action(b.texts, "ActionCancel")->trigger();
  }));
  b.Pump();
  ASSERT_EQ(b.dialogs.Errors().size(), 1);
  const QString error = b.dialogs.Errors()[0];
  EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось сохранить копию прежних значений")));
  // The folder that could not be made, and why, under the headline.
  EXPECT_TRUE(error.contains(QStringLiteral("\n\n") + QString::fromStdString(PathText(b.DataFolder() / "backups")) +
                             QStringLiteral("\nВ пути файл стоит там, где должна быть папка.")))
      << error.toStdString();
  // Nothing is sent when there is no backup.
  EXPECT_EQ(b.meter->Handled(cmdNamesWrite), 0u);
}

// A backup is loaded for review: nothing is sent until the user writes it.
TEST(WriteCheck, RestoreLoadsABackupAndTheWriteBringsTheMeterBack) {
  TEditorBench b;
  b.ReadCoeffs();
  const TMatCoeffs original = b.meter->Coeffs;
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    // Clear then Apply change the meter, and the backup made before that write holds the original
    // values.
    Action(b.view, "ActionDefault")->trigger();
    Action(b.view, "ActionSave")->trigger();
  }));
  b.Pump();
  ASSERT_NE(b.meter->Coeffs, original);
  const std::filesystem::path backup = b.Backups().at(0);

  b.ReadCoeffs();
  const uint32_t writes = b.meter->Handled(cmdCoeffsWrite);
  // Queues the backup's path as the answer to the file dialog that Restore opens.
  b.dialogs.File(QString::fromStdString(backup.string()));
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    Action(b.view, "ActionRestore")->trigger();
    b.Pump();
    // Restore only loads the values: no write is sent, and the window counts as changed.
    EXPECT_EQ(b.meter->Handled(cmdCoeffsWrite), writes);
    EXPECT_TRUE(b.view->Changed());
    EXPECT_EQ(b.link->MatCoeffs(), original);
    // Tab 0's first value shows the text of the original value.
    EXPECT_EQ(b.CoeffsGrid()->Cell(1, 1), CoeffText(original[0].At(0, 0, 0)));
    const QLabel* note = b.view->findChild<QLabel*>("NoteLabel");
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Загружены значения копии от "))) << note->text().toStdString();
    Action(b.view, "ActionSave")->trigger();
  }));
  b.Pump();
  EXPECT_EQ(b.meter->Coeffs, original);
  EXPECT_EQ(b.status, QStringLiteral("Коэффициенты записаны успешно"));
  ASSERT_EQ(b.dialogs.Calls().size(), 1);
  // The file dialog opened in the data folder's backup folder.
  EXPECT_EQ(b.dialogs.Calls()[0].folder, QString::fromStdString(BackupFolder(b.DataFolder()).string()));
  // The restoring write was backed up as well, making two files.
  EXPECT_EQ(b.Backups().size(), 2u);  // the restore write was backed up too
}

TEST(WriteCheck, RestoreRefusesOtherKindsAndAsksAboutOtherMeters) {
  TEditorBench b;
  TCalibBackup other;
  other.Kind = TCalibKind::Names;
  other.Taken = {2026, 1, 2, 3, 4, 5, 0};
  other.Info = b.meter->Info;
  // Another serial number, so the file comes from another meter.
  other.Info.SerialNumber = 0x0901;
  // Every name starts with 'Q', so a loaded backup is easy to spot in the grid.
  for (int r = 0; r < TMatNames::kEntries; ++r) other.Names.Entry(r)[0] = 'Q';
  // The same data is written twice, once as a names backup and once as a coefficients backup.
  const std::filesystem::path names = WriteBackup(b.DataFolder(), other);
  other.Kind = TCalibKind::Coeffs;
  const std::filesystem::path coeffs = WriteBackup(b.DataFolder(), other);
  const QString namesFile = QString::fromStdString(names.string());

  b.ReadNames();
  const TMatNames held = b.link->MatNames();
  // The answers in order: the coefficients file (refused, with no question), the names file
  // answered No, then the names file answered Yes.
  b.dialogs.File(QString::fromStdString(coeffs.string())).File(namesFile).No().File(namesFile).Yes();
  ASSERT_TRUE(b.WhileOpen(b.texts, [&] {
    Action(b.texts, "ActionRestore")->trigger();  // coefficients in the names editor
    Action(b.texts, "ActionRestore")->trigger();  // another meter's, declined
    // Declining leaves the link's names and the window's changed state as they were.
    EXPECT_EQ(b.link->MatNames(), held);
    EXPECT_FALSE(b.texts->Changed());
    Action(b.texts, "ActionRestore")->trigger();  // accepted
    // An accepted restore shows the backup's names and marks the window changed, but sends
    // nothing.
    EXPECT_EQ(b.NamesGrid()->Cell(0, 7), u"Q");
    EXPECT_TRUE(b.texts->Changed());
    Action(b.texts, "ActionCancel")->trigger();
  }));
  b.Pump();
  EXPECT_EQ(b.meter->Handled(cmdNamesWrite), 0u);
  ASSERT_EQ(b.dialogs.Errors().size(), 1);
  // One error for the wrong kind of backup, and one question for each of the two tries with the
  // other meter's file.
  EXPECT_TRUE(b.dialogs.Errors()[0].startsWith(QStringLiteral("В файле копия коэффициентов, а не имен материалов")));
  EXPECT_EQ(b.dialogs.Questions(),
            QStringList(2, QStringLiteral("Копия сделана с другого прибора: ТАРН-2 № A257. Загрузить ее значения?")));
}

}  // namespace
}  // namespace tarn2::test

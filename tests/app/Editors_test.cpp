// The calibration editors in the main window: opened by the reads of the
// device menu in the window's language, switched by the language menu,
// read-only when their meter goes.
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
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

class WindowEditors : public ::testing::Test {
 protected:
  void StartWithMeter() {
    meter = w.meters.Add("ttyACM0", 0x0805, MakeResults(3));
    w.Start();
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  }
  TViewForm* View() const { return Child<TViewForm>(*w.form, "ViewForm"); }
  TTextsForm* Texts() const { return Child<TTextsForm>(*w.form, "TextsForm"); }
  TMeterWindow w;
  std::shared_ptr<TFakeMeter> meter;
};

TEST_F(WindowEditors, CreatedHiddenAndOpenedOnlyWhenTheValuesHaveArrived) {
  StartWithMeter();
  EXPECT_FALSE(View()->isVisible());
  EXPECT_FALSE(Texts()->isVisible());
  struct Case {
    const char* action;
    QWidget* form;
    uint8_t read;
  } cases[] = {{"ActionMatCoeffs", View(), cmdCoeffsRead}, {"ActionMatNames", Texts(), cmdNamesRead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const uint32_t reads = meter->sim->Handled(c.read);
    w.Action(c.action)->trigger();
    EXPECT_FALSE(c.form->isVisible());  // the request is only on its way
    ASSERT_TRUE(WhileOpen(c.form, [&] {
      EXPECT_GT(meter->sim->Handled(c.read), reads);
      c.form->close();
    }));
  }
  EXPECT_TRUE(w.env.dialogs.Calls().isEmpty());
}

// The language menu switches editors that exist, shown or not; the read
// that opens one switches it to the window's language first.
TEST_F(WindowEditors, TheLanguageMenuSwitchesTheEditors) {
  StartWithMeter();
  w.Action("smEN")->trigger();
  EXPECT_EQ(View()->Language(), enUS);
  EXPECT_EQ(Texts()->Language(), enUS);
  EXPECT_EQ(View()->windowTitle(), QStringLiteral("Edit \u0441oefficients"));
  EXPECT_EQ(View()->findChild<QTabBar*>("sTabGroups")->tabText(4), QStringLiteral("New"));
  QString title;
  w.Action("ActionMatNames")->trigger();
  ASSERT_TRUE(WhileOpen(Texts(), [&] {
    title = Texts()->windowTitle();
    Texts()->close();
  }));
  EXPECT_EQ(title, QStringLiteral("Material names"));
  w.Action("smEN")->trigger();  // checked English clicked: Russian
  EXPECT_EQ(Texts()->windowTitle(), QStringLiteral("Имена материалов"));
  EXPECT_EQ(View()->Language(), ruRU);
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(' ').toStdString();
}

// The editor stays open with the user's edits, read-only, and says so; it
// closes without the question, and nothing is written.
TEST_F(WindowEditors, UnpluggingTheMeterLeavesAnOpenEditorReadOnlyWithoutWriting) {
  StartWithMeter();
  for (const char* action : {"ActionMatCoeffs", "ActionMatNames"}) {
    SCOPED_TRACE(action);
    TEditorForm* form = std::string(action) == "ActionMatNames" ? static_cast<TEditorForm*>(Texts()) : View();
    w.Action(action)->trigger();
    bool stayed = false;
    ASSERT_TRUE(WhileOpen(form, [&] {
      QTest::keyClick(form->findChild<TStringGridView*>(), Qt::Key_Down);  // unsaved changes
      w.meters.Unplug("ttyACM0");
      stayed = WaitFor([&] { return form->Gone(); }) && form->isVisible();
      form->close();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(w.WaitStatus(QStringLiteral("Прибор отключен")));
    EXPECT_TRUE(w.env.dialogs.Calls().isEmpty());
    EXPECT_EQ(meter->sim->Handled(cmdNamesWrite) + meter->sim->Handled(cmdCoeffsWrite), 0u);
    // Back for the next kind: picked again, the merge question answered No.
    w.meters.Plug("ttyACM0");
    ASSERT_TRUE(WaitFor([&] { return w.sDevSelectBox()->count() == 1; }));
    w.env.dialogs.No();
    w.sDevSelectBox()->setCurrentIndex(0);
    FormAccess::sDevSelectBoxChange(*w.form);
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
    w.env.dialogs = TScriptedDialogs();
  }
}

// The meter plugged back while the editor is still open: the window takes it
// up again, and the editor takes input again with the user's edits, which
// then reach the meter.
TEST_F(WindowEditors, AnEditorOpenWhenItsMeterComesBackWritesTheEdits) {
  StartWithMeter();
  w.Action("ActionMatNames")->trigger();
  TTextsForm* form = Texts();
  bool back = false;
  ASSERT_TRUE(WhileOpen(form, [&] {
    auto* grid = form->findChild<TStringGridView*>();
    grid->SetCell(0, 2, u"Ель сухая");
    QTest::keyClick(grid, Qt::Key_Down);
    w.meters.Unplug("ttyACM0");
    ASSERT_TRUE(WaitFor([&] { return form->Gone(); }));
    // The meter whose results are held is taken up again by itself.
    w.meters.Plug("ttyACM0");
    back = WaitFor([&] { return !form->Gone(); }) && grid->CellsEditable() && grid->Cell(0, 2) == u"Ель сухая";
    form->findChild<QAction*>("ActionSave")->trigger();
  }));
  EXPECT_TRUE(back);
  EXPECT_TRUE(w.WaitStatus(QStringLiteral("Имена материалов записаны успешно")));
  EXPECT_EQ(FromCp1251Field(meter->sim->Names.Entry(2), TMatNames::kEntrySize), u"Ель сухая");
}

}  // namespace
}  // namespace tarn2::test

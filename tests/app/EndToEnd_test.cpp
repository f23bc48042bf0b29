// The window against the simulator program on a pseudo-terminal, through the
// real serial port.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>

#include "FakeMeters.h"
#include "support/SimProcess.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

TEST(EndToEnd, StartUpDownloadsTheSimulatorsArchive) {
  TSimProcess sim(QStringLiteral(TARN2_SIM_PATH), {QStringLiteral("--results"), QStringLiteral("300"), QStringLiteral("--chunk"), QStringLiteral("40")});
  ASSERT_FALSE(sim.Port().isEmpty());

  TWindowEnv env;
  env.WriteConfig("[Settings]\nLanguage=0\n");
  TMainFormEnv formEnv = env.Env();
  formEnv.meterPorts = {sim.Port().toStdString()};
  TMainForm form(formEnv);
  form.show();
  form.Start();
  ASSERT_EQ(Child<QComboBox>(form, "sDevSelectBox")->count(), 1);
  EXPECT_EQ(Child<QComboBox>(form, "sDevSelectBox")->currentIndex(), 0);
  EXPECT_EQ(Child<QComboBox>(form, "sDevSelectBox")->currentText(), TFakeMeters::Title(0x0805));
  ASSERT_TRUE(WaitFor([&] { return FormAccess::StatusText(form).startsWith(QStringLiteral("Архив прочитан")); }, 20000))
      << FormAccess::StatusText(form).toStdString();
  // The generated archive holds a few exact duplicates; every result is
  // either kept or counted as one.
  const QStringList parts = FormAccess::StatusText(form).split(QLatin1Char(' '));
  ASSERT_GE(parts.size(), 7);
  const int duplicates = parts[2].toInt(), unique = parts[4].toInt(), fresh = parts[6].toInt();
  EXPECT_EQ(duplicates + unique, 300);
  EXPECT_EQ(fresh, 300 - duplicates);
  EXPECT_TRUE(FormAccess::StatusText(form).endsWith(QStringLiteral("новых результатов. ")));
  EXPECT_FALSE(Child<QWidget>(form, "TabControlTableArea")->isHidden());
  EXPECT_GT(Child<tarn2::TStringGridView>(form, "BasicGrid")->RowCount(), 1);
  EXPECT_TRUE(env.dialogs.Calls().isEmpty());
  form.close();
}

}  // namespace
}  // namespace tarn2::test

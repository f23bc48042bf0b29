// The window against the simulator program on a pseudo-terminal, through the
// real serial port.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>

#include "FakeMeters.h"
#include "support/SimProcess.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

// The window in Russian, started with a simulator program's port as its meter.
struct TSimWindow {
  explicit TSimWindow(const QStringList& args) : sim(QStringLiteral(TARN2_SIM_PATH), args) {
    env.WriteConfig("[Settings]\nLanguage=0\n");
    TMainFormEnv formEnv = env.Env();
    formEnv.meterPorts = {sim.Port().toStdString()};
    form = std::make_unique<TMainForm>(formEnv);
    form->show();
    form->Start();
  }
  TSimProcess sim;
  TWindowEnv env;
  std::unique_ptr<TMainForm> form;
};

TEST(EndToEnd, StartUpDownloadsTheSimulatorsArchive) {
  TSimWindow w({QStringLiteral("--results"), QStringLiteral("300"), QStringLiteral("--chunk"), QStringLiteral("40")});
  ASSERT_FALSE(w.sim.Port().isEmpty());
  TMainForm& form = *w.form;
  TWindowEnv& env = w.env;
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

// Meters that break the protocol, and lines that lose, double and garble
// replies: the window never hangs, ends each download with a clear status,
// keeps what arrived within what a meter can hold, and counts honestly.
TEST(EndToEnd, HarshLinesAndHostileMetersEndInBoundedTime) {
  struct Case {
    const char* name;
    QStringList args;
    QString status;   // how panel 0 begins at the end
    int results;      // what the table holds at least, duplicates removed (-1: no table)
    bool cut;         // the download is cut off
    int atMost = -1;  // what it holds at most (-1: what a meter can hold)
  } cases[] = {
      {"lost, doubled and garbled replies",
       {"--results", "300", "--lose", "10", "--duplicate", "10", "--garbage", "--false-starts", "--seed", "4",
        "--full-range"},
       QStringLiteral("Архив прочитан"),
       290,
       false},
      // Its invented records repeat their numbers: 1001 of 66,001 are unique.
      {"endless archive",
       {"--hostile", "endless", "--results", "100", "--chunk", "1000", "--full-range"},
       QStringLiteral("Архив прочитан"),
       1001,
       true},
      {"half replies", {"--hostile", "header"}, QString(), -1, false},
      // Nothing of the noise is taken: the one result of the archive start
      // stays, and the meter is given up as for silence.
      {"noise after the archive start", {"--hostile", "noise"}, QStringLiteral("Прибор не отвечает"), 1, false, 1},
      {"random frames after the archive start",
       {"--hostile", "random-frames"},
       QStringLiteral("Прибор не отвечает"),
       1,
       false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSimWindow w(c.args);
    ASSERT_FALSE(w.sim.Port().isEmpty());
    TMainForm& form = *w.form;
    if (c.results < 0) {
      // The identity never comes whole: the meter is not listed.
      EXPECT_EQ(Child<QComboBox>(form, "sDevSelectBox")->count(), 0);
      continue;
    }
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(WaitFor([&] { return FormAccess::StatusText(form).startsWith(c.status); }, 60000))
        << FormAccess::StatusText(form).toStdString();
    if (c.atMost >= 0) {
      EXPECT_LT(took.elapsed(), 15000);
    }
    const std::shared_ptr<ITarn2> link = FormAccess::DeviceLink(form);
    ASSERT_TRUE(link);
    EXPECT_GE(link->Store().size(), size_t(c.results)) << FormAccess::StatusText(form).toStdString();
    EXPECT_LE(link->Store().size(), c.atMost >= 0 ? size_t(c.atMost) : TTarn2Base::kMaxDownload + 1001);
    EXPECT_EQ(link->DownloadCutShort(), c.cut);
    if (c.cut) {
      EXPECT_TRUE(FormAccess::StatusText(form).contains(QStringLiteral("загрузка прервана")));
    }
    form.close();
  }
}

}  // namespace
}  // namespace tarn2::test

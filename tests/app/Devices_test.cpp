// Meters found at start-up, plugged in and pulled out while the window runs,
// meters that answer badly or not at all.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "FakeMeters.h"
#include "sim/SimArchive.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

const QString kMerge = QStringLiteral("Объединить результаты из файлов/приборов?");
const QString kDisconnected = QStringLiteral("Прибор отключен");

class Devices : public ::testing::Test {
 protected:
  TMeterWindow w;
  TMainForm& f() { return *w.form; }
  QStringList Listed() {
    QStringList out;
    for (int i = 0; i < w.sDevSelectBox()->count(); ++i) out << w.sDevSelectBox()->itemText(i);
    return out;
  }
  bool WaitListed(int n, int timeoutMs = 4000) {
    return WaitFor([&] { return w.sDevSelectBox()->count() == n; }, timeoutMs);
  }
};

TEST_F(Devices, StartUpWithOneMeterDownloadsAndShowsTheTable) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(5, {0, 0, 1}));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 5, 5));
  EXPECT_EQ(Listed(), QStringList{TFakeMeters::Title(0x0805)});
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_TRUE(w.ProgressBarLoad()->isHidden());
  EXPECT_EQ(w.DataRows(), 4);  // the moisture results of 0, 0, 1, 0, 0
  EXPECT_TRUE(w.CommentMemo()->toPlainText().isEmpty());
  EXPECT_TRUE(w.env.dialogs.Calls().isEmpty());
}

TEST_F(Devices, TwoMetersAreListedAndTheFirstIsConnected) {
  auto a = w.meters.Add("ttyACM0", 0x0805, MakeResults(3));
  auto b = w.meters.Add("ttyACM1", 0x0806, MakeResults(7));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 3, 3));
  EXPECT_EQ(Listed(), (QStringList{TFakeMeters::Title(0x0805), TFakeMeters::Title(0x0806)}));
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
  EXPECT_EQ(b->opens, 1);  // probed only
  EXPECT_EQ(a->opens, 2);  // probed, then connected
  EXPECT_EQ(w.DataRows(), 3);
  // The list opened by itself; closing it leaves the selection alone.
  w.sDevSelectBox()->hidePopup();
  Pump(50);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
}

TEST_F(Devices, MeterPluggedInLaterIsListedAndConnected) {
  w.Start();
  EXPECT_EQ(w.sDevSelectBox()->count(), 0);
  EXPECT_EQ(w.Status(), QStringLiteral("Готов."));
  EXPECT_TRUE(w.ProgressBarLoad()->isHidden()) << "no empty bar at idle";
  w.meters.Add("ttyACM3", 0x0901, MakeResults(4));
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 4, 4));
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
}

// Pulled out, the meter leaves its results on screen; plugged back in, it
// is selected and connected again without a question or a download, and
// the status no longer says it is disconnected. Read then downloads anew.
TEST_F(Devices, UnpluggedConnectedMeterKeepsTheTableAndIsTakenBack) {
  auto meter = w.meters.Add("ttyACM0", 0x0805, MakeResults(5));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  const QString firstRow = w.Row(1);
  const std::shared_ptr<ITarn2> link = FormAccess::DeviceLink(f());

  w.meters.Unplug("ttyACM0");
  ASSERT_TRUE(w.WaitStatus(kDisconnected));
  EXPECT_EQ(w.Status(), kDisconnected);
  EXPECT_EQ(w.sDevSelectBox()->count(), 0);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), -1);
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 5);
  EXPECT_EQ(w.Row(1), firstRow);
  EXPECT_TRUE(FormAccess::LoadTypeFile(f()));

  const int replies = meter->replies;
  w.meters.Plug("ttyACM0");
  ASSERT_TRUE(WaitListed(1));
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Прибор снова подключен")));
  Pump(300);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
  EXPECT_TRUE(w.env.dialogs.Questions().isEmpty());
  EXPECT_EQ(FormAccess::DeviceLink(f()), link);
  EXPECT_FALSE(FormAccess::LoadTypeFile(f()));
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 5);
  EXPECT_EQ(w.Row(1), firstRow);
  EXPECT_LE(meter->replies - replies, 2) << "the probe and its identity, no archive";
  EXPECT_TRUE(f().windowTitle().contains(TFakeMeters::Title(0x0805))) << f().windowTitle().toStdString();

  // Read downloads into the results held: the same five, all duplicates.
  w.Action("ActionRead")->trigger();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Status(), ArchiveStat(5, 5, 0));
  EXPECT_EQ(w.DataRows(), 5);
  EXPECT_TRUE(w.env.dialogs.Questions().isEmpty());
}

// Reading the meter again keeps its table on screen, greyed, until the new
// one is ready; the bar and the count show the download beside it.
TEST_F(Devices, ReadingAgainKeepsTheTableUntilTheNewOneIsReady) {
  auto meter = w.meters.Add("ttyACM0", 0x0805, MakeResults(300));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  const QString firstRow = w.Row(1);
  meter->cut = true;  // a download of several events
  w.Action("ActionRead")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Идет чтение архива..."));
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_FALSE(w.ResultArea()->isEnabled());
  EXPECT_FALSE(w.ProgressBarLoad()->isHidden());
  EXPECT_EQ(w.Row(1), firstRow);
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_TRUE(w.ResultArea()->isEnabled());
  EXPECT_TRUE(w.ProgressBarLoad()->isHidden());
  EXPECT_EQ(w.DataRows(), 300);
}

// Another meter in the place of the one pulled out is listed, not taken.
TEST_F(Devices, OtherMeterPluggedInWhereTheHeldOneWasIsNotTaken) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(5));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  w.meters.Unplug("ttyACM0");
  ASSERT_TRUE(w.WaitStatus(kDisconnected));
  w.meters.Meter("ttyACM0")->sim->Info = SimDeviceInfo(0x0999);
  w.meters.Plug("ttyACM0");
  ASSERT_TRUE(WaitListed(1));
  Pump(300);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), -1);
  EXPECT_EQ(w.Status(), QStringLiteral("Готов.")) << "the port's state changed";
  EXPECT_TRUE(w.env.dialogs.Questions().isEmpty());
  EXPECT_EQ(w.DataRows(), 5);
}

// "Port ... did not answer" goes once a meter answers on that port; a text
// about another port stays.
TEST_F(Devices, SilentPortTextGoesWhenAMeterAnswersThere) {
  w.formEnv.probeTimeoutMs = 300;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  w.meters.Add("ttyACM1", 0x0806, MakeResults(3))->silent = true;
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Порт ttyACM1 не ответил как прибор ТАРН-2"))) << w.Status().toStdString();
  w.meters.Add("ttyACM2", 0x0807, MakeResults(1));
  ASSERT_TRUE(WaitListed(2));
  Pump(100);
  EXPECT_EQ(w.Status(), QStringLiteral("Порт ttyACM1 не ответил как прибор ТАРН-2"));
  w.meters.Unplug("ttyACM1");
  Pump(1500);  // the port poll sees it go
  w.meters.Meter("ttyACM1")->silent = false;
  w.meters.Plug("ttyACM1");
  ASSERT_TRUE(WaitListed(3, 6000));
  EXPECT_TRUE(WaitFor([&] { return w.Status() == QStringLiteral("Готов."); }, 2000)) << w.Status().toStdString();
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0) << "the meter in use stays selected";
}

// An arrival lists the meter but never opens the list over a box waiting
// for an answer or over another window of the program in front; with the
// main window in front it opens as before.
TEST_F(Devices, ArrivalOpensTheListOnlyOverTheWindowInFront) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  QComboBox* box = w.sDevSelectBox();
  struct TCase {
    const char* name;
    bool modal;
  };
  int plugged = 1;
  for (const TCase& c : {TCase{"a box waiting for an answer", true}, TCase{"an editor in front", false}}) {
    SCOPED_TRACE(c.name);
    QDialog other(&f());
    other.setModal(c.modal);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    w.meters.Add("ttyACM" + std::to_string(plugged), uint16_t(0x0900 + plugged), MakeResults(1));
    ASSERT_TRUE(WaitListed(++plugged));
    Pump(300);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(box->currentIndex(), 0);
  }
  f().activateWindow();
  QApplication::setActiveWindow(&f());
  w.meters.Add("ttyACM9", 0x0999, MakeResults(1));
  ASSERT_TRUE(WaitListed(++plugged));
  Pump(100);
  EXPECT_TRUE(box->view()->isVisible());
  box->hidePopup();
}

// A meter pulled out leaves no blank row in the open list, and its name
// leaves the window's title.
TEST_F(Devices, UnpluggedMeterLeavesNeitherARowNorItsName) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  w.meters.Add("ttyACM1", 0x0806, MakeResults(3));
  w.meters.Add("ttyACM2", 0x0807, MakeResults(4));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  QComboBox* box = w.sDevSelectBox();
  EXPECT_TRUE(f().windowTitle().contains(TFakeMeters::Title(0x0805))) << f().windowTitle().toStdString();
  ASSERT_TRUE(box->view()->isVisible());  // opened by itself for three meters
  const int threeRows = box->view()->height();

  w.meters.Unplug("ttyACM1");
  ASSERT_TRUE(WaitListed(2));
  Pump(100);
  ASSERT_TRUE(box->view()->isVisible());
  const int twoRows = box->view()->height();
  EXPECT_LT(twoRows, threeRows);
  EXPECT_TRUE(f().windowTitle().contains(TFakeMeters::Title(0x0805)));

  w.meters.Unplug("ttyACM0");  // the connected one
  ASSERT_TRUE(w.WaitStatus(kDisconnected));
  Pump(100);
  EXPECT_EQ(Listed(), QStringList{TFakeMeters::Title(0x0807)});
  ASSERT_TRUE(box->view()->isVisible());
  EXPECT_LT(box->view()->height(), twoRows);
  EXPECT_FALSE(f().windowTitle().contains(TFakeMeters::Title(0x0805))) << f().windowTitle().toStdString();
  EXPECT_TRUE(f().windowTitle().startsWith(QStringLiteral("TARN-2.Connect")));
  EXPECT_EQ(w.DataRows(), 2);  // what it gave stays
}

TEST_F(Devices, ReplugAnsweredNoStartsAfresh) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(5));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  w.meters.Unplug("ttyACM0");
  ASSERT_TRUE(w.WaitStatus(kDisconnected));
  w.meters.Meter("ttyACM0")->sim->SetArchive(MakeResults(2, {0}, 100, 800000000));
  w.meters.Plug("ttyACM0");
  ASSERT_TRUE(WaitListed(1));
  w.env.dialogs.No();
  w.sDevSelectBox()->setCurrentIndex(0);
  FormAccess::sDevSelectBoxChange(f());
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 2, 2));
  EXPECT_EQ(w.DataRows(), 2);
  EXPECT_FALSE(FormAccess::LoadTypeFile(f()));
}

TEST_F(Devices, SecondMeterIsAddedAtTheEndWithoutTakingTheSelection) {
  w.meters.Add("ttyACM5", 0x0805, MakeResults(2));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  // Sorts before the connected one; still goes to the end of the list.
  auto b = w.meters.Add("ttyACM1", 0x0806, MakeResults(9));
  ASSERT_TRUE(WaitListed(2));
  Pump(100);
  w.sDevSelectBox()->hidePopup();
  EXPECT_EQ(Listed(), (QStringList{TFakeMeters::Title(0x0805), TFakeMeters::Title(0x0806)}));
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
  EXPECT_EQ(b->opens, 1);
  EXPECT_EQ(w.DataRows(), 2);
}

TEST_F(Devices, UnpluggingAnotherMeterAboveKeepsTheSelectedOne) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  w.meters.Add("ttyACM1", 0x0806, MakeResults(3));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  w.sDevSelectBox()->hidePopup();
  w.env.dialogs.No();
  w.sDevSelectBox()->setCurrentIndex(1);
  FormAccess::sDevSelectBoxChange(f());
  ASSERT_TRUE(WaitFor([&] { return w.Status() == ArchiveStat(0, 3, 3); }));

  w.meters.Unplug("ttyACM0");
  ASSERT_TRUE(WaitListed(1));
  Pump(100);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
  EXPECT_EQ(w.sDevSelectBox()->currentText(), TFakeMeters::Title(0x0806));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 3, 3));  // not the connected meter
  EXPECT_FALSE(FormAccess::LoadTypeFile(f()));
}

TEST_F(Devices, SilentMeterIsNotListedAndDoesNotFreezeTheWindow) {
  w.formEnv.probeTimeoutMs = 400;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2))->silent = true;
  w.meters.Add("ttyACM1", 0x0806, MakeResults(3));
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  QElapsedTimer clock;
  clock.start();
  w.Start();
  const qint64 took = clock.elapsed();
  EXPECT_LT(took, 5000);  // bounded, with room for a loaded machine
  EXPECT_GT(ticks, 5);    // the event loop ran while the probe waited
  EXPECT_EQ(Listed(), QStringList{TFakeMeters::Title(0x0806)});
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 3, 3));
}

TEST_F(Devices, SilentMeterPluggedInLaterIsRetriedNotListed) {
  w.formEnv.probeTimeoutMs = 300;
  w.Start();
  auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  m->silent = true;
  Pump(2000);
  EXPECT_EQ(w.sDevSelectBox()->count(), 0);
  EXPECT_EQ(w.Status(), QStringLiteral("Порт ttyACM0 не ответил как прибор ТАРН-2"));
}

// At start-up too: an empty list says which port gave no answer.
TEST_F(Devices, SilentMeterAloneAtStartIsNamed) {
  w.formEnv.probeTimeoutMs = 300;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2))->silent = true;
  w.Start();
  EXPECT_EQ(w.sDevSelectBox()->count(), 0);
  EXPECT_EQ(w.Status(), QStringLiteral("Порт ttyACM0 не ответил как прибор ТАРН-2"));
}

TEST_F(Devices, RepliesCutIntoPiecesStillDownload) {
  auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(120, {0, 1}));
  m->cut = true;
  m->sim->SetRecordsPerChunk(7);
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан"), 10000));
  EXPECT_EQ(w.Status(), ArchiveStat(0, 120, 120));
  EXPECT_EQ(w.DataRows(), 60);
  EXPECT_EQ(Listed(), QStringList{TFakeMeters::Title(0x0805)});
}

TEST_F(Devices, MeterThatStopsMidDownloadIsReportedWithWhatArrived) {
  // The probe's identity, then identity, archive start and two chunks of 3;
  // then silence. The second
  // chunk repeats a result of the first (same time and number, other Idx).
  std::vector<TBaseResult> results = MakeResults(20);
  results[4].datetime = results[2].datetime;
  results[4].Num = results[2].Num;
  auto m = w.meters.Add("ttyACM0", 0x0805, results);
  m->sim->SetRecordsPerChunk(3);
  m->repliesLeft = 5;
  w.Start();
  ASSERT_TRUE(WaitFor([&] { return m->replies == 5; }));
  Pump(500);
  EXPECT_EQ(w.Status(), QStringLiteral("Идет чтение архива..."));
  EXPECT_TRUE(w.ResultArea()->isHidden());
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Прибор не отвечает"), 4000));
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не отвечает"));
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 6);  // 1 + 3 + 3 arrived, one of them twice
  EXPECT_TRUE(w.env.dialogs.Calls().isEmpty());
}

TEST_F(Devices, MeterUnpluggedMidDownloadShowsWhatArrived) {
  auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(20));
  m->sim->SetRecordsPerChunk(3);
  m->repliesLeft = 4;  // probe identity, identity, archive start, one chunk
  w.Start();
  ASSERT_TRUE(WaitFor([&] { return m->replies == 4; }));
  Pump(200);
  w.meters.Unplug("ttyACM0");
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Прибор отключен"), 4000));
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 4);
}

TEST_F(Devices, MeterSilentAfterIdentityIsReportedOnce) {
  auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(5));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  m->silent = true;
  w.Action("ActionRead")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Идет чтение архива..."));
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Прибор не отвечает"), 4000));
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 5);  // the results held before stay
  Pump(3500);
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не отвечает"));
}

TEST_F(Devices, ReadWithoutMeterOnlySaysSo) {
  w.Start();
  w.Action("ActionRead")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
  w.Action("ActionClock")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
  w.Action("ActionMatCoeffs")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
  Pump(3500);
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));  // no reply was awaited
}

TEST_F(Devices, MeterGoneBeforeItIsPickedReportsThePort) {
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  w.meters.Add("ttyACM1", 0x0806, MakeResults(3));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  w.sDevSelectBox()->hidePopup();
  // Pulled out and picked before the next port poll notices.
  w.meters.Unplug("ttyACM1");
  w.env.dialogs.No();
  w.sDevSelectBox()->setCurrentIndex(1);
  FormAccess::sDevSelectBoxChange(f());
  EXPECT_FALSE(w.Status().startsWith(QStringLiteral("Архив")));
  EXPECT_FALSE(w.Status().isEmpty());
  EXPECT_TRUE(w.ResultArea()->isHidden());
  // The poll then removes the entry; nothing hangs or asks.
  ASSERT_TRUE(WaitListed(1));
  Pump(200);
  EXPECT_EQ(w.env.dialogs.Questions().size(), 1);
  // The entry that went was the selected one: no other meter takes its place.
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), -1);
  w.Action("ActionRead")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
}

// The progress view counts the results beside the bar; Cancel ends the
// download with what arrived, and says the archive is incomplete, in the
// window's language. The meter here stops answering half way.
TEST(DownloadProgress, CountsAndCancelKeepsWhatArrived) {
  for (const int lang : {0, 1}) {
    SCOPED_TRACE(lang);
    TMeterWindow w;
    w.env.WriteConfig(QByteArray("[Settings]\r\nLanguage=") + QByteArray::number(lang) + "\r\n");
    auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(10));
    m->sim->SetRecordsPerChunk(2);
    m->repliesLeft = 5;  // the probe, the identity, the start and two chunks
    w.Start();
    auto* count = Child<QLabel>(*w.form, "ProgressCount");
    auto* cancel = Child<QToolButton>(*w.form, "ProgressCancel");
    ASSERT_TRUE(WaitFor([&] { return m->repliesLeft == 0; }));
    Pump(50);
    const QString of = lang == 0 ? QStringLiteral(" из ") : QStringLiteral(" of ");
    ASSERT_TRUE(count->isVisible());
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), lang == 0 ? QStringLiteral("Прервать") : QStringLiteral("Cancel"));
    const QStringList parts = count->text().split(of);
    ASSERT_EQ(parts.size(), 2) << count->text().toStdString();
    const int arrived = parts[0].toInt();
    EXPECT_EQ(parts[1], QStringLiteral("10"));
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, 10);
    EXPECT_EQ(w.ProgressBarLoad()->value(), arrived);
    // Nothing of the bar, the count or the button overlaps another.
    EXPECT_LE(w.ProgressBarLoad()->geometry().right(), count->geometry().left());
    EXPECT_LE(count->geometry().right(), cancel->geometry().left());
    EXPECT_LE(cancel->geometry().right(), Child<QLabel>(*w.form, "StatusPanel1")->geometry().left());

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(w.Status(), (lang == 0 ? QStringLiteral("Чтение прервано, архив прочитан не полностью: ")
                                     : QStringLiteral("Reading cancelled, the archive is incomplete: ")) +
                              QString::number(arrived) + of + QStringLiteral("10") +
                              (lang == 0 ? QStringLiteral(" результатов.") : QStringLiteral(" results.")));
    EXPECT_FALSE(w.ResultArea()->isHidden());
    EXPECT_EQ(w.DataRows(), arrived);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(count->isVisible());
    EXPECT_FALSE(Child<QTimer>(*w.form, "ReplyTimer")->isActive());
    // The meter answers again: the next download brings the rest.
    m->repliesLeft = -1;
    w.Action("ActionRead")->trigger();
    ASSERT_TRUE(w.WaitStatus(lang == 0 ? QStringLiteral("Архив прочитан") : QStringLiteral("Archive readed")));
    EXPECT_EQ(w.DataRows(), 10);
  }
}

}  // namespace
}  // namespace tarn2::test

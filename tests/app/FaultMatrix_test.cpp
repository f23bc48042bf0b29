// The window's exchanges against a meter that fails at each of their replies
// in turn: every case ends (the reply timer stops), says what happened, shows
// what arrived and keeps the results the window held before.
#include <gtest/gtest.h>

#include <QDialog>

#include <QComboBox>
#include <QTimer>
#include <cstring>

#include "FakeMeters.h"
#include "device/Tarn2Base.h"

namespace tarn2::test {
namespace {

constexpr int kResults = 5;  // with chunks of 2: a start reply and two chunks
constexpr int kChunk = 2;

const QString kNotResponding = QStringLiteral("Прибор не отвечает");
const QString kDisconnected = QStringLiteral("Прибор отключен");
const QString kReaded = QStringLiteral("Архив прочитан");
const QString kClockSynced = QStringLiteral("Часы синхронизованы успешно");

struct TExchange {
  const char* name;
  int replies;
  const char* action;  // nullptr: the identity, asked when the meter is picked
  bool read;           // a lost reply is asked again
};

// The coefficient write has no command in the window; the link's matrix
// covers it.
const TExchange kExchanges[] = {
    {"identify", 1, nullptr, true},
    {"download", 3, "ActionRead", true},
    {"names_read", 1, "ActionMatNames", true},
    {"coeffs_read", 1 + kCoeffGroups, "ActionMatCoeffs", true},
    {"clock", 1, "ActionClock", false},
};

using TCase = TFaultCase<TExchange>;

class WindowFaults : public ::testing::TestWithParam<TCase> {
 protected:
  TMeterWindow w;
  QTimer* ReplyTimer() const { return Child<QTimer>(*w.form, "ReplyTimer"); }
  ITarn2* Link() const { return FormAccess::DeviceLink(*w.form).get(); }
};

TEST_P(WindowFaults, EndsSaysWhyAndKeepsWhatItHeld) {
  const TExchange& e = *GetParam().exchange;
  const TReplyFault fault = GetParam().fault;
  auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(kResults));
  m->sim->SetRecordsPerChunk(kChunk);
  w.Start();
  ASSERT_TRUE(w.WaitStatus(kReaded));
  ASSERT_EQ(w.DataRows(), kResults);
  // Other results on the meter, so that what arrives is told from what was held.
  m->sim->SetArchive(MakeResults(kResults, {0}, 100, 800000000));
  const TMatNames namesHeld = Link()->MatNames();
  std::memcpy(m->sim->Names.Entry(0), "Oak 9", 6);

  const QString before = w.Status();
  // A table that does arrive opens its editor, which is closed unchanged.
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QDialog* d : w.form->findChildren<QDialog*>())
      if (d->isVisible()) d->close();
  });
  closer.start();
  const uint32_t handled = m->sim->HandledTotal();
  if (!e.action) {
    // Pulled out and back: the window lists it again (the probe takes one
    // reply) and the user picks it, keeping the results held.
    w.meters.Unplug("ttyACM0");
    ASSERT_TRUE(w.WaitStatus(kDisconnected));
    ASSERT_TRUE(WaitFor([&] { return w.sDevSelectBox()->count() == 0; }));
    w.meters.Plug("ttyACM0");
    ASSERT_TRUE(WaitFor([&] { return w.sDevSelectBox()->count() == 1; }));
    w.sDevSelectBox()->hidePopup();
    m->FailAt(fault);
    w.env.dialogs.Yes();
    w.sDevSelectBox()->setCurrentIndex(0);
    FormAccess::sDevSelectBoxChange(*w.form);
  } else {
    m->FailAt(fault);
    w.Action(e.action)->trigger();
  }
  ASSERT_TRUE(ReplyTimer()->isActive());
  // The silence rule gives up within three seconds; an unplug is seen by the
  // next port poll.
  ASSERT_TRUE(WaitFor([&] { return !ReplyTimer()->isActive(); }, 15000)) << w.Status().toStdString();
  Pump(50);

  // A reply behind a false start comes whole: writes end as well as reads.
  const bool recovers = fault.kind == TFaultKind::FalseStart ||
                        (e.read && (fault.kind == TFaultKind::Cut || fault.kind == TFaultKind::Garbage));
  // Only the download and the identity (which goes on to download) bring results.
  const bool brings = !e.action || std::string(e.name) == "download";
  int arrived = 0;
  if (fault.kind == TFaultKind::Silent) {
    EXPECT_EQ(w.Status(), kNotResponding);
  } else if (fault.kind == TFaultKind::Unplug) {
    if (e.action && std::string(e.name) == "download")
      EXPECT_TRUE(w.Status().startsWith(kDisconnected + QStringLiteral(", архив прочитан не полностью: ")))
          << w.Status().toStdString();
    else
      EXPECT_EQ(w.Status(), kDisconnected);
    EXPECT_TRUE(WaitFor([&] { return w.sDevSelectBox()->count() == 0; }));
  } else if (!recovers) {
    EXPECT_EQ(w.Status(), kNotResponding);
  } else if (brings) {
    EXPECT_TRUE(w.Status().startsWith(kReaded)) << w.Status().toStdString();
  } else if (std::string(e.name) == "clock") {
    EXPECT_EQ(w.Status(), kClockSynced);
  } else {
    EXPECT_EQ(w.Status(), before);  // a table read ends quietly: its editor shows it
  }
  if (brings && e.action) arrived = recovers ? kResults : RecordsBefore(fault.at, kResults, kChunk);
  if (brings && !e.action && recovers) arrived = kResults;

  // The reply behind a false start is taken as it comes: nothing is asked
  // again.
  if (e.action && fault.kind == TFaultKind::FalseStart) {
    EXPECT_EQ(m->sim->HandledTotal() - handled, uint32_t(e.replies));
  }
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(int(Link()->Store().size()), kResults + arrived);
  if (brings && e.action) {
    // A download that ended shows the table with what arrived.
    EXPECT_FALSE(w.ResultArea()->isHidden());
    EXPECT_EQ(w.DataRows(), kResults + arrived);
  }
  // The names come first in a coefficient read too, and are kept once they came.
  const std::string name = e.name;
  const bool namesCame = (name == "names_read" && recovers) || (name == "coeffs_read" && (recovers || fault.at > 0));
  EXPECT_EQ(Link()->MatNames(), namesCame ? m->sim->Names : namesHeld);
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty()) << w.env.dialogs.Unexpected().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Matrix, WindowFaults, ::testing::ValuesIn(AllFaultCases(kExchanges)),
                         [](const auto& info) { return info.param.Name(); });
INSTANTIATE_TEST_SUITE_P(FalseStarts, WindowFaults, ::testing::ValuesIn(FalseStartCases(kExchanges)),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace tarn2::test

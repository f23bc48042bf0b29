// A storm of meters plugged in and pulled out at random moments, during
// probes and during downloads of the meter the window is connected to: the
// list ends as what is attached, the connected meter keeps its results, and
// no probe is left holding a port.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "FakeMeters.h"
#include "device/Tarn2Base.h"

namespace tarn2::test {
namespace {

QStringList Listed(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  out.sort();
  return out;
}

// Runs act the first time cond holds, checked from a timer: a timer also
// fires inside the nested wait of a probe, where a plain wait loop does not
// get to look.
bool ActWhen(const std::function<bool()>& cond, const std::function<void()>& act, int timeoutMs) {
  bool done = false;
  QTimer check;
  check.setInterval(2);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done || !cond()) return;
    done = true;
    check.stop();
    act();
  });
  check.start();
  WaitFor([&] { return done; }, timeoutMs);
  return done;
}

TEST(HotPlugStorm, ListFollowsTheMetersAndTheConnectedOneKeepsItsResults) {
  TMeterWindow w;
  w.formEnv.probeTimeoutMs = 300;
  constexpr int kHeld = 600;
  auto connected = w.meters.Add("ttyACM0", 0x0801, MakeResults(kHeld, {0, 1}));
  connected->sim->SetRecordsPerChunk(2);  // a download of many small steps
  const std::vector<std::string> others = {"ttyACM1", "ttyACM2", "ttyACM3"};
  for (size_t i = 0; i < others.size(); ++i) {
    auto m = w.meters.Add(others[i], uint16_t(0x0802 + i), MakeResults(3));
    m->cut = i == 1;     // each reply in several events
    m->silent = i == 2;  // its probe waits out its bound: never listed
    m->plugged = false;
  }
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  const QString title = TFakeMeters::Title(0x0801);

  // The storm runs from a timer, so its events also land inside the waits of
  // probes and exchanges, as a user's hands do.
  std::mt19937 rnd(20261212);
  int events = 0;
  int downloads = 0;
  int duringProbe = 0;  // events while a probe held a port
  int duringDownload = 0;
  QTimer storm;
  storm.setSingleShot(true);
  QObject::connect(&storm, &QTimer::timeout, [&] {
    const std::string& port = others[rnd() % others.size()];
    auto m = w.meters.Meter(port);
    const std::vector<std::string> open = w.meters.OpenPorts();
    if (std::any_of(open.begin(), open.end(), [](const std::string& p) { return p != "ttyACM0"; })) ++duringProbe;
    if (w.Status() == QStringLiteral("Идет чтение архива...")) ++duringDownload;
    if (m->plugged)
      w.meters.Unplug(port);
    else
      w.meters.Plug(port);
    // Now and then a download of the connected meter runs through the storm.
    if (rnd() % 8 == 0) {
      w.Action("ActionRead")->trigger();
      ++downloads;
    }
    w.sDevSelectBox()->hidePopup();
    if (++events < 200) storm.start(int(rnd() % 60));
  });
  storm.start(0);
  ASSERT_TRUE(WaitFor([&] { return events == 200; }, 60000));

  // A random storm may miss a probe's short wait, so a few events are also
  // put inside one on purpose: a silent meter's probe holds its port for the
  // whole bound, and it is pulled out meanwhile; likewise a meter is plugged
  // in while a download runs.
  const auto probing = [&](const std::string& port) {
    const std::vector<std::string> open = w.meters.OpenPorts();
    return std::find(open.begin(), open.end(), port) != open.end();
  };
  for (int i = 0; i < 3; ++i) {
    const std::string port = "ttyACM" + std::to_string(5 + i);
    w.meters.Add(port, uint16_t(0x0810 + i), MakeResults(1))->silent = true;
    ASSERT_TRUE(ActWhen([&] { return probing(port); },
                        [&] {
                          w.meters.Unplug(port);
                          ++duringProbe;
                        },
                        8000))
        << port;

    w.Action("ActionRead")->trigger();
    ++downloads;
    ASSERT_TRUE(ActWhen([&] { return w.Status() == QStringLiteral("Идет чтение архива..."); },
                        [&] {
                          if (w.meters.Meter("ttyACM2")->plugged)
                            w.meters.Unplug("ttyACM2");
                          else
                            w.meters.Plug("ttyACM2");
                          ++duringDownload;
                        },
                        8000));
  }

  QStringList attached{title};
  for (const std::string& port : others)
    if (w.meters.Meter(port)->plugged && !w.meters.Meter(port)->silent)
      attached << TFakeMeters::Title(w.meters.Meter(port)->sim->Info.SerialNumber);
  attached.sort();
  // The last change is seen by the next port poll; the last download ends.
  EXPECT_TRUE(WaitFor([&] { return Listed(w.sDevSelectBox()) == attached; }, 8000))
      << Listed(w.sDevSelectBox()).join(QLatin1Char('|')).toStdString() << " vs "
      << attached.join(QLatin1Char('|')).toStdString();
  // The last download ends with its count; a probe of a silent meter that
  // ends after it may say so in its place.
  const auto settled = [&] {
    const QString s = w.Status();
    return w.ResultArea()->isVisibleTo(w.form.get()) && (s.startsWith(QStringLiteral("Архив прочитан")) ||
                                                         (s.startsWith(QStringLiteral("Порт ttyACM")) &&
                                                          s.endsWith(QStringLiteral(" не ответил как прибор ТАРН-2"))));
  };
  EXPECT_TRUE(WaitFor(settled, 8000)) << w.Status().toStdString();
  // The storm did reach into probes and downloads.
  EXPECT_GT(downloads, 10);
  EXPECT_GT(duringProbe, 0);
  EXPECT_GT(duringDownload, 0);
  std::cout << "storm: " << events << " events, " << duringProbe << " during probes, " << duringDownload
            << " during downloads\n";

  EXPECT_EQ(w.sDevSelectBox()->currentText(), title);
  ITarn2* link = FormAccess::DeviceLink(*w.form).get();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetPortName(), "ttyACM0");
  EXPECT_EQ(link->Store().size(), size_t(kHeld));
  EXPECT_FALSE(w.ResultArea()->isHidden());
  // Only the connected meter's port is open: every probe ended and closed.
  EXPECT_TRUE(WaitFor([&] { return w.meters.OpenPorts() == std::vector<std::string>{"ttyACM0"}; }, 2000));

  // The probing still works: a meter plugged in now is listed.
  w.meters.Add("ttyACM4", 0x0809, MakeResults(1));
  EXPECT_TRUE(WaitFor([&] { return w.sDevSelectBox()->count() == attached.size() + 1; }, 4000));
  EXPECT_EQ(w.sDevSelectBox()->currentText(), title);
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty()) << w.env.dialogs.Unexpected().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace tarn2::test

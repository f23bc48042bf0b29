// Meter discovery on its own: which port came or went, and a device change
// that comes while a probe waits.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>

#include "FakeMeters.h"
#include "app/DeviceDiscovery.h"

namespace tarn2::test {
namespace {

TDeviceDiscovery::TEnv Over(TFakeMeters& meters, int probeTimeoutMs = 300) {
  return {[&meters] { return meters.List(); }, {}, [&meters] { return meters.MakePort(); }, probeTimeoutMs};
}

TEST(Discovery, FindPortChangeNamesThePortThatCameOrWent) {
  struct TCase {
    std::vector<std::string> present, listed;
    int change;
    std::string port;
  };
  const TCase cases[] = {
      {{"ttyACM0", "ttyACM1"}, {"ttyACM1", "ttyACM0"}, 0, ""},
      {{"ttyACM0", "ttyACM1"}, {"ttyACM1"}, 1, "ttyACM0"},  // sorts before the listed one
      {{"ttyACM0", "ttyACM1"}, {"ttyACM0"}, 1, "ttyACM1"},
      {{"ttyACM5", "ttyACM2"}, {"ttyACM5"}, 1, "ttyACM2"},  // the platform's order is not sorted
      {{"ttyACM1"}, {"ttyACM0", "ttyACM1"}, -1, "ttyACM0"},
      {{"ttyACM0"}, {"ttyACM0", "ttyACM1"}, -1, "ttyACM1"},
      {{}, {"ttyACM0"}, -1, "ttyACM0"},
      // One went and another came between two looks: the one that went first.
      {{"ttyUSB0", "ttyacm1"}, {"ttyACM0x", "ttyUSB0"}, -1, "ttyACM0x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.present.size() << " present, " << c.listed.size() << " listed, " << c.port);
    TFakeMeters meters;
    for (const std::string& port : c.present) meters.Add(port, 0x0805);
    TDeviceDiscovery discovery(Over(meters), nullptr);
    discovery.ListedPorts = [&] { return c.listed; };
    EXPECT_EQ(discovery.FindPortChange(), (std::pair<int, std::string>{c.change, c.port}));
  }
}

// Ports that came and went between two looks at the port list are each
// handled: a hub pulled out with two meters on it, one meter swapped for
// another.
TEST(Discovery, EveryPortThatCameOrWentBetweenTwoLooksIsHandled) {
  struct TCase {
    const char* name;
    std::vector<std::string> before, unplug, plug;
  };
  const TCase cases[] = {
      {"two pulled out", {"ttyACM0", "ttyACM1", "ttyACM2"}, {"ttyACM0", "ttyACM2"}, {}},
      {"one swapped for another", {"ttyACM0", "ttyACM1"}, {"ttyACM1"}, {"ttyACM2"}},
      {"two plugged in", {"ttyACM0"}, {}, {"ttyACM1", "ttyACM2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeMeters meters;
    for (const char* port : {"ttyACM0", "ttyACM1", "ttyACM2"}) meters.Add(port, 0x0805)->plugged = false;
    for (const std::string& port : c.before) meters.Plug(port);
    TDeviceDiscovery discovery(Over(meters), nullptr);
    std::vector<std::string> listed = c.before;
    discovery.ListedPorts = [&] { return listed; };
    discovery.OnPortChange = [&](const std::string& port, bool arrived) {
      if (arrived)
        listed.push_back(port);
      else
        std::erase(listed, port);
    };
    discovery.Start();
    for (const std::string& port : c.unplug) meters.Unplug(port);
    for (const std::string& port : c.plug) meters.Plug(port);
    std::vector<std::string> attached;
    for (const TPortDevice& d : meters.List())
      attached.push_back(d.FriendlyName.substr(d.FriendlyName.find('(') + 1, 7));
    const auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_TRUE(WaitFor([&] { return sorted(listed) == attached; }, 4000))
        << testing::PrintToString(listed) << " vs " << testing::PrintToString(attached);
  }
}

// The probe's wait runs the event loop; a change noticed then is looked at
// after the probe, never inside it, and is not lost.
TEST(Discovery, ChangeDuringAProbeIsHandledAfterIt) {
  TFakeMeters meters;
  meters.Add("ttyACM0", 0x0805)->silent = true;
  TDeviceDiscovery discovery(Over(meters, 600), nullptr);
  discovery.ListedPorts = [] { return std::vector<std::string>{}; };
  std::vector<std::pair<std::string, bool>> changes;
  discovery.OnPortChange = [&](const std::string& port, bool arrived) { changes.emplace_back(port, arrived); };
  QTimer::singleShot(50, &discovery, [&] { discovery.OnDeviceChange(); });
  EXPECT_FALSE(discovery.Probe("ttyACM0", ruRU));
  EXPECT_TRUE(changes.empty());
  ASSERT_TRUE(WaitFor([&] { return !changes.empty(); }, 2000));
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"ttyACM0", true}}));
}

TEST(Discovery, ProbeGivesTheTitleInTheAskedLanguage) {
  TFakeMeters meters;
  meters.Add("ttyACM0", 0x0805);
  TDeviceDiscovery discovery(Over(meters), nullptr);
  for (TLang lang : {ruRU, enUS}) {
    const std::optional<TPortAssoc> found = discovery.Probe("ttyACM0", lang);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Port, "ttyACM0");
    EXPECT_EQ(QString::fromStdU16String(found->Name), TFakeMeters::Title(0x0805, lang));
    EXPECT_EQ(found->Version, dev2);
  }
}

// Where the platform gives a cheap notice of port changes, the port list is
// enumerated only on a notice; without one it is polled.
TEST(Discovery, AWatchReplacesThePoll) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "polled");
    TFakeMeters meters;
    meters.Add("ttyACM0", 0x0805)->plugged = false;
    int enumerations = 0;
    std::function<void()> notice;
    TDeviceDiscovery::TEnv env = Over(meters);
    env.listPorts = [&] {
      ++enumerations;
      return meters.List();
    };
    env.watchPorts = [&](QObject*, std::function<void()> onChange) {
      notice = std::move(onChange);
      return watched;
    };
    TDeviceDiscovery discovery(env, nullptr);
    std::vector<std::string> listed;
    discovery.ListedPorts = [&] { return listed; };
    discovery.OnPortChange = [&](const std::string& port, bool arrived) {
      if (arrived) listed.push_back(port);
    };
    discovery.Start();
    Pump(1300);
    if (watched)
      EXPECT_EQ(enumerations, 0);
    else
      EXPECT_GE(enumerations, 2);  // the first look and a poll
    meters.Plug("ttyACM0");
    if (watched) notice();
    EXPECT_TRUE(WaitFor([&] { return listed == std::vector<std::string>{"ttyACM0"}; }, 3000));
  }
}

}  // namespace
}  // namespace tarn2::test

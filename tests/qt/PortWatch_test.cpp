// The cheap watch of the serial ports: a notice when a device node comes,
// goes or is renamed in the watched folder, or a port named by path appears
// or vanishes; nothing while nothing changes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "EventLoop.h"
#include "qt/PortWatch.h"

namespace tarn2::test {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p) { std::ofstream(p) << 'x'; }

TEST(PortWatch, FolderChangesGiveANoticeAndWritesDoNot) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  Touch(folder / "ttyS0");
  fs::create_directory(folder / "pts");
  int notices = 0;
  TPortWatch watch([&] { ++notices; }, {.udev = false, .deviceFolder = folder.string()});
  ASSERT_EQ(watch.Source(), TPortWatch::TSource::DeviceFolder);

  struct TStep {
    const char* what;
    std::function<void()> act;
    bool notice;
  };
  const TStep steps[] = {
      {"a node written to", [&] { std::ofstream(folder / "ttyS0", std::ios::app) << 'y'; }, false},
      {"a node made", [&] { Touch(folder / "ttyACM0"); }, true},
      {"a node renamed", [&] { fs::rename(folder / "ttyACM0", folder / "ttyACM1"); }, true},
      {"a node removed", [&] { fs::remove(folder / "ttyACM1"); }, true},
      {"a node in a subfolder", [&] { Touch(folder / "pts" / "3"); }, false},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.what);
    notices = 0;
    s.act();
    if (s.notice)
      EXPECT_TRUE(RunUntil([&] { return notices > 0; }, 2000));
    else
      RunFor(150);
    RunFor(20);  // a batch of events is one notice
    EXPECT_EQ(notices, s.notice ? 1 : 0);
  }
}

TEST(PortWatch, PathsAreFollowedByTheirExistence) {
  QTemporaryDir dir;
  const fs::path port = fs::path(dir.path().toStdString()) / "meter";
  int notices = 0;
  TPortWatch watch([&] { ++notices; }, {.udev = false, .deviceFolder = {}, .paths = {port.string()}, .pathPollMs = 20});
  // The paths alone do not follow the system's ports: the owner still polls them.
  EXPECT_EQ(watch.Source(), TPortWatch::TSource::None);
  RunFor(100);
  EXPECT_EQ(notices, 0);
  Touch(port);
  EXPECT_TRUE(RunUntil([&] { return notices == 1; }, 2000));
  fs::remove(port);
  EXPECT_TRUE(RunUntil([&] { return notices == 2; }, 2000));
  RunFor(100);
  EXPECT_EQ(notices, 2);
}

TEST(PortWatch, AFolderThatCannotBeWatchedLeavesThePollToTheOwner) {
  TPortWatch watch([] {}, {.udev = false, .deviceFolder = "/nonexistent/folder/of/ports"});
  EXPECT_EQ(watch.Source(), TPortWatch::TSource::None);
}

}  // namespace
}  // namespace tarn2::test

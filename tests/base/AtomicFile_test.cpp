#include "base/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "base/Errors.h"
#include "support/TestPlatform.h"

namespace tarn2 {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarn2-atomic-" + std::to_string(test::ProcessId()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Save(const fs::path& file, const std::string& text) {
    TAtomicFileWriter w(file);
    std::copy(text.begin(), text.end(), w.Space(text.size()));
    w.Commit();
  }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  fs::path dir_;
};

// Pieces of every size, as records and whole texts ask for them, end up in
// the file in order and whole: around the point where gathered pieces go
// out, beyond it, and up to the largest piece allowed.
TEST_F(AtomicFileTest, PiecesOfAnySizeArriveInOrder) {
  constexpr size_t kAt = TAtomicFileWriter::kFlushAt, kMax = TAtomicFileWriter::kBufferSize;
  const std::vector<std::vector<size_t>> cases = {
      {},
      {0, 1, 0},
      {48, 48, 48},
      {kAt - 1, 1, 1},
      {kAt, kAt, 3},
      {1, kAt},
      {1, kMax, 1, kMax},
      {kMax, kMax, kAt + 1, 2},
      std::vector<size_t>(3 * kAt / 40 + 7, 40),
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const fs::path file = dir_ / "pieces";
    std::string want;
    {
      TAtomicFileWriter w(file);
      for (const size_t n : cases[c]) {
        const size_t at = want.size();
        for (size_t i = 0; i < n; ++i) want += char('a' + (at + i) % 23);
        std::copy(want.begin() + std::ptrdiff_t(at), want.end(), w.Space(n));
      }
      w.Commit();
    }
    const std::string got = ReadAll(file);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
  }
}

// Saving over a device, a pipe or a folder would put a regular file in its
// place (as root even over /dev/null). Pipes only where the file system has
// them.
TEST_F(AtomicFileTest, RefusesATargetThatIsNoRegularFile) {
  struct Case {
    const char* name;
    std::function<bool(const fs::path&)> make;
    std::string reason;
  };
  const Case cases[] = {
      {"pipe", [](const fs::path& p) { return test::MakeFifo(p); }, "not a regular file"},
      {"folder", [](const fs::path& p) { return fs::create_directory(p); }, std::strerror(EISDIR)},
      {"link to a pipe",
       [this](const fs::path& p) {
         if (!test::MakeFifo(dir_ / "pipe2")) return false;
         fs::create_symlink(dir_ / "pipe2", p);
         return true;
       },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / c.name;
    if (!c.make(target)) continue;
    const auto before = Names();
    try {
      Save(target, "data");
      ADD_FAILURE() << "saved over a " << c.name;
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::is_regular_file(target));
    EXPECT_EQ(Names(), before);
  }
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeAndOwner) {
  const fs::path file = dir_ / "a.tarn2";
  Save(file, "old");
  test::MarkFile(file);
  ASSERT_TRUE(test::FileMarked(file));
  const bool owned = test::GiveAway(file);
  Save(file, "new");
  EXPECT_TRUE(test::FileMarked(file));
  if (owned) {
    EXPECT_TRUE(test::GivenAway(file));
  }
  EXPECT_EQ(ReadAll(file), "new");
}

// A process killed in the middle of a save: the old file stays, and once the
// next save is done no temporary file of the killed one is left.
TEST_F(AtomicFileTest, AKilledSaveLeavesNothingBehind) {
  const fs::path file = dir_ / "a.tarn2";
  Save(file, "old");
  const bool ran = test::KilledInChild([&] {
    TAtomicFileWriter w(file);
    for (int i = 0; i < 3; ++i)
      std::fill_n(w.Space(TAtomicFileWriter::kBufferSize), TAtomicFileWriter::kBufferSize, 'x');
  });
  if (!ran) GTEST_SKIP() << "no fork here: tarn2-killtest kills saves in processes of their own";
  EXPECT_EQ(ReadAll(file), "old");
  Save(file, "new");
  EXPECT_EQ(Names(), std::set<std::string>{"a.tarn2"});
}

// Where no unnamed file can be made, or a kill falls between naming and
// renaming, a named one stays; the next save of the same target removes
// those of dead processes only.
TEST_F(AtomicFileTest, NextSaveRemovesTemporaryFilesOfDeadProcesses) {
  const test::TLiveProcess other;
  const std::string dead = std::to_string(test::EndedProcessId());
  const std::string live = std::to_string(other.Id());
  const std::set<std::string> kept = {
      "a.tarn2",
      "a.tarn2.tmp" + live + "-1",  // its writer may still be at work
      "b.tarn2.tmp" + dead + "-1",  // another target's
      "a.tarn2.tmp" + dead + "-x",  // not a name the writer makes
      "a.tarn2.tmp" + dead,
      "a.tarn2.tmp-1-1",
  };
  const std::set<std::string> removed = {"a.tarn2.tmp" + dead + "-1", "a.tarn2.tmp" + dead + "-42"};
  for (const auto& n : kept) std::ofstream(dir_ / n) << "x";
  for (const auto& n : removed) std::ofstream(dir_ / n) << "x";
  Save(dir_ / "a.tarn2", "new");
  EXPECT_EQ(Names(), kept);
}

// A file that must never replace another: written whole under a free name,
// refused under a taken one, even one taken while it was being written.
TEST_F(AtomicFileTest, CommitNewNeverReplacesAFile) {
  const fs::path file = dir_ / "backup.bin";
  {
    TAtomicFileWriter w(file);
    std::copy_n("first", 5, w.Space(5));
    EXPECT_TRUE(w.CommitNew());
  }
  EXPECT_EQ(ReadAll(file), "first");
  {
    TAtomicFileWriter w(file);
    std::copy_n("second", 6, w.Space(6));
    EXPECT_FALSE(w.CommitNew());
  }
  const fs::path late = dir_ / "late.bin";
  {
    TAtomicFileWriter w(late);
    std::copy_n("mine", 4, w.Space(4));
    std::ofstream(late) << "theirs";
    EXPECT_FALSE(w.CommitNew());
  }
  EXPECT_EQ(ReadAll(file), "first");
  EXPECT_EQ(ReadAll(late), "theirs");
  EXPECT_EQ(Names(), (std::set<std::string>{"backup.bin", "late.bin"}));
}

}  // namespace
}  // namespace tarn2

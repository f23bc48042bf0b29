// The tarn2-sim program itself, over a real pseudo-terminal with plain
// POSIX calls.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/ByteIO.h"
#include "device/FrameAssembler.h"
#include "device/Frames.h"
#include "sim/DemoMaterials.h"
#include "sim/SimArchive.h"

extern char** environ;

namespace tarn2 {
namespace {

using Clock = std::chrono::steady_clock;

// One run of the simulator: started with arguments, its first output line
// read, stopped with SIGTERM.
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> all{TARN2_SIM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TARN2_SIM_PATH, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    out_ = out[0];
  }
  ~SimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The first line of output, or empty when none came in time.
  std::string FirstLine() {
    std::string line;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

  // Exit status after waiting up to the given time; -1 if still running.
  int Wait(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < end);
    return -1;
  }
  int Terminate() {
    kill(pid_, SIGTERM);
    return Wait(std::chrono::seconds(10));
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// A port opened as a client program would, with a frame reader that gives
// up a false start after 100 ms of quiet, as the desktop does.
class Client {
 public:
  explicit Client(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  void Send(const TFrame& f) { ASSERT_EQ(write(fd_, f.data(), f.size()), ssize_t(f.size())); }

  // The next frame, or empty after the given time without one. hungUp is
  // set when the other side went away.
  TFrame Next(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = Clock::now() + limit;
    while (frames_.empty() && Clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      const int r = poll(&p, 1, 100);
      // Frames of types no reply uses are line noise; the desktop drops them too.
      auto sink = [this](const uint8_t* f, size_t n) {
        if (f[3] != 0 && f[3] != 2 && f[3] <= cmdClockWrite) frames_.emplace_back(f, f + n);
      };
      if (r == 0) {
        assembler_.Expire(sink);
        continue;
      }
      uint8_t buf[4096];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) {
        hungUp = true;
        break;
      }
      assembler_.Feed(buf, size_t(n), sink);
    }
    if (frames_.empty()) return {};
    TFrame f = std::move(frames_.front());
    frames_.erase(frames_.begin());
    return f;
  }

  bool hungUp = false;

 private:
  int fd_;
  TFrameAssembler assembler_;
  std::vector<TFrame> frames_;
};

TEST(SimProgram, AnswersAnIdentityRequestAndStopsOnSigterm) {
  SimProcess sim({"--serial", "0x1234"});
  const std::string path = sim.FirstLine();
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  Client port(path);
  ASSERT_TRUE(port.ok());
  port.Send(BuildDevInfoRequest());
  const TFrame reply = port.Next();
  ASSERT_EQ(reply.size(), 64u);
  EXPECT_EQ(reply[3], cmdDevInfo);
  const TDeviceInfo info = TDeviceInfo::Decode(&reply[4]);
  EXPECT_EQ(info.SerialNumber, 0x1234);
  EXPECT_EQ(info.DevVersion, dev2);
  EXPECT_EQ(sim.Terminate(), 0);
}

// A whole download through the program, on a clean line and on a cut,
// noisy one: the records are those the same seed generates (the full range:
// the 16-bit extremes hold bytes that look like a frame's start).
TEST(SimProgram, ServesTheGeneratedArchive) {
  const std::vector<std::vector<std::string>> lines = {{}, {"--cut", "--noise"}};
  for (const auto& faults : lines) {
    SCOPED_TRACE(faults.empty() ? "clean" : "cut and noisy");
    std::vector<std::string> args{"--results", "60",          "--seed", "5",           "--chunk",
                                  "7",         "--first-idx", "65530",  "--full-range"};
    args.insert(args.end(), faults.begin(), faults.end());
    SimProcess sim(args);
    Client port(sim.FirstLine());
    ASSERT_TRUE(port.ok());
    port.Send(BuildArchStart());
    const TFrame start = port.Next();
    ASSERT_EQ(start.size(), 56u);
    ASSERT_EQ(start[3], cmdArchStart);
    std::vector<TBaseResult> got{TBaseResult::Decode(&start[12])};
    while (true) {
      port.Send(BuildArchNext(got.back().Idx));
      const TFrame chunk = port.Next();
      ASSERT_GE(chunk.size(), 12u);
      ASSERT_EQ(chunk[3], cmdArchNext);
      const size_t k = GetU16(&chunk[4]);
      ASSERT_EQ(chunk.size(), 12 + 40 * k);
      if (k == 0) break;
      for (size_t i = 0; i < k; ++i) got.push_back(TBaseResult::Decode(&chunk[8 + 40 * i]));
    }
    EXPECT_EQ(got, GenerateArchive(60, 5, 65530));
    EXPECT_EQ(sim.Terminate(), 0);
  }
}

TEST(SimProgram, SilentMeterNeverAnswers) {
  SimProcess sim({"--silent"});
  Client port(sim.FirstLine());
  ASSERT_TRUE(port.ok());
  port.Send(BuildDevInfoRequest());
  EXPECT_TRUE(port.Next(std::chrono::milliseconds(400)).empty());
  EXPECT_EQ(sim.Terminate(), 0);
}

TEST(SimProgram, UnplugsAfterTheGivenReplies) {
  SimProcess sim({"--unplug-after", "2"});
  Client port(sim.FirstLine());
  ASSERT_TRUE(port.ok());
  port.Send(BuildDevInfoRequest());
  EXPECT_EQ(port.Next().size(), 64u);
  port.Send(BuildNamesRead());
  EXPECT_EQ(port.Next().size(), 516u);
  EXPECT_EQ(sim.Wait(std::chrono::seconds(10)), 0);
  EXPECT_TRUE(port.Next(std::chrono::seconds(2)).empty());
  EXPECT_TRUE(port.hungUp);
}

TEST(SimProgram, SavesTheArchiveItWouldServe) {
  const std::string path = ::testing::TempDir() + "tarn2_sim_saved.tarn2";
  SimProcess sim({"--results", "40", "--seed", "3", "--serial", "77", "--save", path});
  EXPECT_EQ(sim.FirstLine(), "");  // no port: it only writes the file
  EXPECT_EQ(sim.Wait(std::chrono::seconds(10)), 0);
  TArchiveFileContents file;
  std::string error;
  ASSERT_TRUE(ReadArchiveFile(path, file, error)) << error;
  std::remove(path.c_str());
  EXPECT_EQ(file.Info.SerialNumber, 77);
  EXPECT_EQ(file.Results, GenerateArchive(40, 3, TSimValues::Plausible));
}

TEST(SimProgram, SavesTheDemoGoals) {
  const std::string path = ::testing::TempDir() + "tarn2_sim_goals.csv";
  SimProcess sim({"--save-goals", path});
  EXPECT_EQ(sim.FirstLine(), "");
  EXPECT_EQ(sim.Wait(std::chrono::seconds(10)), 0);
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::remove(path.c_str());
  EXPECT_EQ(text, DemoGoalsCsv());

  SimProcess refused({"--save-goals", ::testing::TempDir() + "no such folder/goals.csv"});
  EXPECT_EQ(refused.Wait(std::chrono::seconds(10)), 1);
}

TEST(SimProgram, UsageErrorExitsWithTwo) {
  SimProcess sim({"--chunk", "0"});
  EXPECT_EQ(sim.FirstLine(), "");
  EXPECT_EQ(sim.Wait(std::chrono::seconds(10)), 2);
}

}  // namespace
}  // namespace tarn2

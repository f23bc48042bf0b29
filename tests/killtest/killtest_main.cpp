// Kills a save at a random moment (SIGKILL, or TerminateProcess on
// Windows), round after round, and checks what stays on disk: the target
// must be exactly the old file or exactly the new one, and no temporary file
// may outlive the next save. Each save runs in a process of its own: a fork
// of this one, or on Windows this program started again as
// "tarn2-killtest --save KIND TARGET".
//
//   tarn2-killtest archive|ini ROUNDS [FOLDER]
//
// "archive" saves a 12 MB archive over an older one; "ini" writes the
// configuration over an older one, as the window does at exit. Prints the
// tally; exits 1 when a target was torn or temporaries were left.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/AtomicFile.h"
#include "config/Config.h"
#include "config/IniFile.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;
using namespace tarn2;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using TSave = std::function<void(const fs::path&)>;

// About 12 MB: 20000 results with comments of 290 characters.
std::shared_ptr<TTarn2Base> BigArchive(test::FakeComPort::State& port, uint32_t seed) {
  auto link = TTarn2Base::Create(std::make_unique<test::FakeComPort>(port));
  std::mt19937 rng(seed);
  for (uint16_t i = 0; i < 20000; ++i) {
    TArchResult r;
    r.data.Idx = i;
    r.data.Num = uint16_t(rng());
    r.data.datetime = 769268730u + i;
    r.Comment.assign(290, char16_t(u'a' + rng() % 26));
    link->Store().Append(std::move(r));
  }
  return link;
}

TConfig SomeConfig(bool second) {
  TConfig c;
  c.HorizSplitter = second ? 240 : 98;
  c.Skin = second ? "Topaz (internal)" : "Lucky (internal)";
  c.Lang = second ? enUS : ruRU;
  return c;
}

void SaveConfig(const fs::path& file, bool second) {
  TIniFile ini = TIniFile::Load(file);
  TPlacement p;
  p.normalRight = second ? 1024 : 800;
  WriteConfig(ini, SomeConfig(second), p);
  ini.Save(file);
}

struct TTally {
  int old = 0, fresh = 0, torn = 0, leftAfterKill = 0;
};

// Files in the folder other than the target.
int Others(const fs::path& dir, const fs::path& target) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != target.filename()) ++n;
  return n;
}

// The old and the new save of a kind; false for an unknown kind.
bool Saves(const std::string& kind, TSave& saveOld, TSave& saveNew) {
  static test::FakeComPort::State s1, s2;
  if (kind == "archive") {
    auto a = BigArchive(s1, 1), b = BigArchive(s2, 2);
    saveOld = [a](const fs::path& f) { a->SaveToFile(f); };
    saveNew = [b](const fs::path& f) { b->SaveToFile(f); };
  } else if (kind == "ini") {
    saveOld = [](const fs::path& f) { SaveConfig(f, false); };
    saveNew = [](const fs::path& f) {
      SaveConfig(f, false);  // the new text grows from the old file
      SaveConfig(f, true);
    };
  } else {
    return false;
  }
  return true;
}

// The child's work: one new save over target.
int SaveOnce(const TSave& save, const fs::path& target) {
  try {
    save(target);
  } catch (...) {
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--save") {
    TSave saveOld, saveNew;
    return Saves(argv[2], saveOld, saveNew) ? SaveOnce(saveNew, TextPath(argv[3])) : 2;
  }
  if (argc < 3) {
    std::cerr << "usage: tarn2-killtest archive|ini ROUNDS [FOLDER]\n";
    return 2;
  }
  const std::string kind = argv[1];
  const int rounds = std::stoi(argv[2]);
  const fs::path dir = argc > 3 ? TextPath(argv[3])
                                : fs::temp_directory_path() / ("tarn2-killtest-" + std::to_string(test::ProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "target");
  const fs::path target = dir / "target" / (kind == "ini" ? "TARN5.ini" : "results.tarn2");

  TSave saveOld, saveNew;
  if (!Saves(kind, saveOld, saveNew)) {
    std::cerr << "unknown kind: " << kind << "\n";
    return 2;
  }
  const std::vector<std::string> childArgs = {"--save", kind, PathText(target)};
  const auto childWork = [&] { return SaveOnce(saveNew, target); };
  // The two images, and how long a save in a child process takes, from its
  // start to its end: the kills fall anywhere in that time and a little after.
  saveOld(dir / "old");
  saveNew(dir / "new");
  saveOld(target);
  const auto t0 = std::chrono::steady_clock::now();
  {
    test::TChild timed(childWork, childArgs);
    if (!timed.Started() || timed.Wait() != 0) {
      std::cerr << "a save in a child process failed\n";
      return 2;
    }
  }
  const auto full = std::chrono::steady_clock::now() - t0;
  const std::string oldBytes = ReadAll(dir / "old"), newBytes = ReadAll(dir / "new");
  if (oldBytes == newBytes) {
    std::cerr << "old and new images are the same\n";
    return 2;
  }
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(full).count() * 6 / 5 + 1;

  std::mt19937 rng(std::random_device{}());
  TTally t;
  for (int round = 0; round < rounds; ++round) {
    saveOld(target);  // also removes what the last kill left behind
    test::TChild child(childWork, childArgs);
    if (!child.Started()) return 2;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % uint64_t(span)));
    child.Kill();
    child.Wait();
    const std::string now = ReadAll(target);
    if (now == oldBytes)
      ++t.old;
    else if (now == newBytes)
      ++t.fresh;
    else
      ++t.torn;
    if (Others(target.parent_path(), target) > 0) ++t.leftAfterKill;
  }
  // The last kill's leftovers must go with the next save.
  saveOld(target);
  const int left = Others(target.parent_path(), target);
  std::cout << kind << ": " << rounds << " kills in saves of " << newBytes.size() << " bytes (" << span
            << " us window): old " << t.old << ", new " << t.fresh << ", torn " << t.torn << ", leftover temporaries "
            << left << " (named ones right after a kill: " << t.leftAfterKill << ")\n";
  fs::remove_all(dir);
  return t.torn == 0 && left == 0 ? 0 : 1;
}

#pragma once
// The engines the library's store tests run over: each makes an empty
// library of its own for a scratch folder, the same one each time it is
// asked for the same folder.
//
// The PostgreSQL row uses the server named by $TARN2_TEST_POSTGRES (a libpq
// connection string; scripts/test starts one): each scratch folder gets a
// schema of its own there, so test programs run side by side. Without a
// server its tests skip with one line, or fail when $CI is set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include "support/TestPlatform.h"

#include "library/Library.h"
#include "library/PgConnection.h"
#include "library/PgError.h"
#include "library/SqliteConnection.h"

namespace tarn2::test {

struct TEngine {
  const char* Name;
  std::function<std::unique_ptr<ISqlConnection>(const std::filesystem::path& scratch)> Fresh;
  // Why the engine cannot be tested here; empty when it can.
  std::function<std::string()> Missing = [] { return std::string(); };
};

// Named by its name in test names and messages.
inline void PrintTo(const TEngine& engine, std::ostream* os) { *os << engine.Name; }

// The test server's connection string; empty when none is named.
inline std::string TestServer() {
  const char* env = std::getenv("TARN2_TEST_POSTGRES");
  return env ? env : "";
}

// The connection string with its search path set to a schema.
inline std::string InSchema(const std::string& conninfo, const std::string& schema) {
  if (IsServerLibrary(conninfo) && conninfo.find("://") != std::string::npos)
    return conninfo + (conninfo.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
  return conninfo + " options='-csearch_path=" + schema + "'";
}

// The schemas made in this run, dropped when the test program ends.
class TTestSchemas {
 public:
  ~TTestSchemas() {
    if (made_.empty()) return;
    try {
      auto db = OpenPostgres(TestServer(), TOpenMode::Create);
      for (const std::string& s : made_) db->Exec("DROP SCHEMA IF EXISTS " + s + " CASCADE");
    } catch (const std::exception&) {
      // The server's own folder goes with it.
    }
  }
  // A schema for the scratch folder, made when missing.
  std::string For(const std::filesystem::path& scratch) {
    std::string name = "t_";
    for (char c : scratch.filename().string()) name += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
    std::lock_guard<std::mutex> lock(mutex_);
    if (made_.insert(name).second)
      OpenPostgres(TestServer(), TOpenMode::Create)->Exec("CREATE SCHEMA IF NOT EXISTS " + name);
    return name;
  }

 private:
  std::mutex mutex_;
  std::set<std::string> made_;
};

inline TTestSchemas& TestSchemas() {
  static TTestSchemas schemas;
  return schemas;
}

// A library on the test server, in the scratch folder's schema.
inline std::unique_ptr<ISqlConnection> OnTestServer(const std::filesystem::path& scratch,
                                                    TOpenMode mode = TOpenMode::Create) {
  return OpenPostgres(InSchema(TestServer(), TestSchemas().For(scratch)), mode);
}

inline constexpr const char* kNotBuilt = "this build has no PostgreSQL engine";

// Why the test server cannot be used; asked once.
inline std::string ServerMissing() {
  static const std::string why = [] {
    try {
      // Without a server named, a folder without one tells a build that
      // has no engine from one that has.
      OpenPostgres(TestServer().empty() ? "host=/no-such-folder-for-tarn2 dbname=x" : TestServer(), TOpenMode::Create);
    } catch (const EServerError& e) {
      if (e.Fault == TServerFault::NotBuilt) return std::string(kNotBuilt);
      if (TestServer().empty()) return std::string("no PostgreSQL server for the tests: $TARN2_TEST_POSTGRES is not set");
      return std::string("no PostgreSQL server for the tests: ") + e.what();
    }
    return std::string();
  }();
  return why;
}

// Skips the test when the engine cannot be tried here; fails instead in CI,
// which must try every engine. A build without the engine always skips.
inline void RequireEngine(const TEngine& engine) {
  const std::string why = engine.Missing();
  if (why.empty()) return;
  const char* ci = std::getenv("CI");
  if (ci && *ci && why != kNotBuilt) GTEST_FAIL() << why;
  GTEST_SKIP() << why;
}

inline const TEngine kEngines[] = {
    {"SQLite", [](const std::filesystem::path& scratch) { return OpenSqlite(scratch / "library.sqlite", TOpenMode::Create); }},
    {"PostgreSQL", [](const std::filesystem::path& scratch) { return OnTestServer(scratch); }, ServerMissing},
};

// A folder of its own for each test, removed after it.
class TScratch {
 public:
  TScratch() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::path(testing::TempDir()) /
            ("tarn2-library-" + std::to_string(ProcessId()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TScratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tarn2::test

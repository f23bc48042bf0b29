#pragma once
// The engines the library's store tests run over: each makes an empty
// library of its own in a scratch folder. A server engine adds its row here.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include "support/TestPlatform.h"

#include "library/Library.h"
#include "library/SqliteConnection.h"

namespace tarn2::test {

struct TEngine {
  const char* Name;
  std::function<std::unique_ptr<ISqlConnection>(const std::filesystem::path& scratch)> Fresh;
};

inline const TEngine kEngines[] = {
    {"SQLite", [](const std::filesystem::path& scratch) { return OpenSqlite(scratch / "library.sqlite", TOpenMode::Create); }},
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

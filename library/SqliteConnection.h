#pragma once
// The library in one SQLite file, in WAL mode so that a search never waits
// for a download being written.
#include <chrono>
#include <filesystem>
#include <memory>

#include "library/SqlConnection.h"

namespace tarn2 {

enum class TOpenMode {
  Create,    // make the file when it is not there
  Existing,  // a file that is not there is refused (NotFound)
  ReadOnly,  // an existing file, for searching only
};

// Opens the file read-write, or read-only when the system allows no more.
// Another program writing is waited for up to busyWait, then refused as
// Busy. Throws EInOutError.
std::unique_ptr<ISqlConnection> OpenSqlite(const std::filesystem::path& file, TOpenMode mode,
                                           std::chrono::milliseconds busyWait = std::chrono::seconds(5));

}  // namespace tarn2

#pragma once
// The program's version and build date, compiled in by the build
// (cmake/BuildInfo.cmake): the project version, followed by "+" and
// `git describe` when built from a checkout; the commit when known; the date
// as YYYY-MM-DD (UTC).
#include <string>
#include <string_view>

namespace tarn2 {
extern const char* const kProjectVersion;
extern const char* const kBuildVersion;
extern const char* const kBuildCommit;  // empty outside a checkout
extern const char* const kBuildDate;

// What --version prints: the program, its version, the commit and the
// build date, one to a line.
std::string VersionText(std::string_view program);
}  // namespace tarn2

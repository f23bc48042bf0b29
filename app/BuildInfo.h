#pragma once
// The program's version and build date, compiled in by the build
// (cmake/BuildInfo.cmake): the project version, followed by "+" and
// `git describe` when built from a checkout; the date as YYYY-MM-DD (UTC).
namespace tarn2 {
extern const char* const kBuildVersion;
extern const char* const kBuildDate;
}  // namespace tarn2

#pragma once
// The few calls of the standard library that differ between systems: the
// program's own file, local time, and opening a file by a path that may hold
// any character. Each platform has its own file of these.
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace tarn2 {

// The running program's file, or an empty path when the system does not say.
std::filesystem::path ProgramFile();

// The calendar fields of t in the local time zone; false when the system
// cannot convert it.
bool LocalTime(std::time_t t, std::tm& out);

// std::fopen for a path: on systems whose paths are not bytes the path is
// not squeezed through a code page. Sets errno on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace tarn2

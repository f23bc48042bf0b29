#include <sys/vfs.h>

#include <fstream>
#include <iterator>

#include "library/LibraryPlace.h"

namespace tarn2 {
namespace {

constexpr uint64_t kFuse = 0x65735546;

// The path itself, or the nearest folder above it that exists.
std::filesystem::path Existing(std::filesystem::path p) {
  std::error_code ec;
  p = std::filesystem::absolute(p, ec).lexically_normal();
  while (!std::filesystem::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
  const std::filesystem::path real = std::filesystem::canonical(p, ec);
  return ec ? p : real;
}

}  // namespace

TLibraryPlace LibraryPlaceOf(const std::filesystem::path& file) {
  const std::filesystem::path at = Existing(file);
  struct statfs fs {};
  if (statfs(at.c_str(), &fs) != 0) return TLibraryPlace::Local;
  const uint64_t type = uint64_t(uint32_t(fs.f_type));
  if (IsNetworkFsType(type)) return TLibraryPlace::Network;
  // FUSE carries local and network file systems alike: its mount's own
  // type tells (fuse.sshfs, fuse.rclone...).
  if (type != kFuse) return TLibraryPlace::Local;
  std::ifstream in("/proc/self/mountinfo");
  const std::string mountinfo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return IsNetworkMountType(MountTypeOf(mountinfo, at.string())) ? TLibraryPlace::Network : TLibraryPlace::Local;
}

}  // namespace tarn2

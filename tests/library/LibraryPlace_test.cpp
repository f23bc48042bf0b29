// Telling a library on a network share from one on a local disk, by the
// parts that need no share: the file system types, the mount table and
// Windows paths.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/Utf.h"
#include "library/LibraryPlace.h"

namespace tarn2 {
namespace {

TEST(LibraryPlace, FileSystemTypes) {
  struct TCase {
    uint64_t type;
    bool network;
  };
  const TCase cases[] = {
      {0x6969, true},       // NFS
      {0x517B, true},       // SMB
      {0xFF534D42, true},   // CIFS
      {0xFE534D42, true},   // SMB2
      {0x01021997, true},   // 9P
      {0xEF53, false},      // ext4
      {0x58465342, false},  // XFS
      {0x9123683E, false},  // Btrfs
      {0x01021994, false},  // tmpfs
      {0x65735546, false},  // FUSE: its mount's type decides
      {0x5346544E, false},  // NTFS
      {0, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsNetworkFsType(c.type), c.network) << std::hex << c.type;
}

TEST(LibraryPlace, MountTypes) {
  for (const char* t : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "fuse.rclone", "fuse.gvfsd-fuse", "9p"})
    EXPECT_TRUE(IsNetworkMountType(t)) << t;
  for (const char* t : {"ext4", "fuse", "fuse.ntfs-3g", "fuseblk", "tmpfs", "", "nfsd", "overlay"})
    EXPECT_FALSE(IsNetworkMountType(t)) << t;
}

TEST(LibraryPlace, MountOfAPath) {
  const std::string mountinfo =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 0:35 / /home/anna/share rw,nosuid shared:20 - cifs //nas/work rw,vers=3.0\n"
      "41 22 0:36 / /home/anna/share\\040two rw - fuse.sshfs anna@host:/srv rw\n"
      "42 22 0:37 / /mnt/nfs rw master:2 - nfs4 srv:/export rw\n"
      "43 42 0:38 / /mnt/nfs/local rw - tmpfs tmpfs rw\n"
      "broken line\n";
  struct TCase {
    const char* path;
    const char* type;
  };
  const TCase cases[] = {
      {"/home/anna/share/library.sqlite", "cifs"},
      {"/home/anna/share", "cifs"},
      {"/home/anna/shared/library.sqlite", "ext4"},  // a longer name is no folder under it
      {"/home/anna/share two/lib.sqlite", "fuse.sshfs"},
      {"/mnt/nfs/local/lib.sqlite", "tmpfs"},  // the deepest mount wins
      {"/mnt/nfs/lib.sqlite", "nfs4"},
      {"/tmp/library.sqlite", "ext4"},
  };
  for (const TCase& c : cases) EXPECT_EQ(MountTypeOf(mountinfo, c.path), c.type) << c.path;
  EXPECT_EQ(MountTypeOf("", "/x"), "");
}

TEST(LibraryPlace, UncPaths) {
  struct TCase {
    const char16_t* path;
    bool share;
  };
  const TCase cases[] = {
      {u"\\\\nas\\work\\library.sqlite", true},
      {u"//nas/work/library.sqlite", true},
      {u"\\\\?\\UNC\\nas\\work\\library.sqlite", true},
      {u"\\\\?\\C:\\Users\\anna\\library.sqlite", false},
      {u"\\\\.\\COM5", false},
      {u"C:\\Users\\anna\\library.sqlite", false},
      {u"\\Users\\anna", false},
      {u"\\\\", false},
      {u"\\\\\\x", false},
      {u"library.sqlite", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsUncPath(c.path), c.share) << ToUtf8(c.path);
}

TEST(LibraryPlace, LocalFolderAndAFileToBeMade) {
  // The test's own folder is on a local disk in every build here; a file
  // that does not exist yet is judged by the folder it will be made in.
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(LibraryPlaceOf(here / "no" / "such" / "library.sqlite"), TLibraryPlace::Local);
  // The system's own mount table reads: the folder lies on some mount. Only
  // where paths are the table's own: a Windows program under wine may read
  // the table too, but its folders are drive paths.
  std::ifstream in("/proc/self/mountinfo");
  const std::string folder = std::filesystem::canonical(here).string();
  if (in && folder.starts_with('/')) {
    const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(MountTypeOf(table, folder), "");
  }
}

TEST(LibraryPlace, WarningInBothLanguages) {
  EXPECT_NE(NetworkLibraryWarning("/mnt/nfs/library.sqlite", enUS).find(u"network share"), std::u16string::npos);
  EXPECT_NE(NetworkLibraryWarning("/mnt/nfs/library.sqlite", ruRU).find(u"сетевой папке"), std::u16string::npos);
}

}  // namespace
}  // namespace tarn2

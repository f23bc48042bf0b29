#pragma once
// Where the library's file lies: on this computer's own disks, or on a
// network share (NFS, SMB/CIFS, a Windows UNC path, sshfs...), whose file
// locking the database engine cannot trust: two computers writing at once
// can damage the file there. The tool and the window warn about it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "i18n/Lang.h"
#include "i18n/Messages.h"

namespace tarn2 {

enum class TLibraryPlace { Local, Network };

// The place of the file, or of the folder it will be made in (the nearest
// folder of its path that exists). Local when the system cannot tell.
TLibraryPlace LibraryPlaceOf(const std::filesystem::path& file);

// The parts that need no share, for both systems.

// A file system type as statfs gives it (f_type) that is a network one.
bool IsNetworkFsType(uint64_t type);
// A mount's type as /proc/self/mountinfo names it ("nfs4", "cifs",
// "fuse.sshfs") that is a network one.
bool IsNetworkMountType(std::string_view type);
// The type of the mount that holds the absolute path, from the text of
// /proc/self/mountinfo: the longest mount point the path lies under; empty
// when none does.
std::string MountTypeOf(std::string_view mountinfo, std::string_view path);
// A Windows path that names a share: \\server\share\..., //server/share/...
// or \\?\UNC\server\share\...; not \\?\C:\... nor a device (\\.\...).
bool IsUncPath(std::u16string_view path);

// "Results library: PATH: the file lies on a network share...", in the language.
std::u16string NetworkLibraryWarning(const std::string& where, TLang lang);

namespace msg {
inline constexpr TTextPair LibraryOnShare{
    u"файл лежит в сетевой папке, а блокировки файлов там ненадежны: если в библиотеку одновременно пишут "
    u"два компьютера, она может повредиться. Держите библиотеку на диске этого компьютера.",
    u"the file lies on a network share, where file locking is not reliable: two computers writing to the "
    u"library at once can damage it. Keep the library on this computer's own disk."};
}  // namespace msg

}  // namespace tarn2

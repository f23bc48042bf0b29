/*
 * Classifies a library's location without touching the system itself: the callers pass in statfs
 * type numbers, mountinfo text or Windows paths. The type checks test membership in fixed lists.
 * MountTypeOf parses mountinfo line by line and keeps the type of the longest mount point that
 * holds the path. IsUncPath recognises share paths by their leading separators, and
 * NetworkLibraryWarning builds the localized warning.
 */
#include "library/LibraryPlace.h"

#include <algorithm>
#include <array>

#include "base/Utf.h"
#include "library/LibraryTexts.h"

namespace tarn2 {
namespace {

// mountinfo writes a space, a tab, a line feed and a backslash of a mount
// point as \040, \011, \012 and \134.
std::string Unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Decodes only a backslash followed by three octal digits. A backslash with fewer digits after
    // it is copied as it is.
    if (s[i] == '\\' && i + 3 < s.size() &&
        std::all_of(s.begin() + std::ptrdiff_t(i) + 1, s.begin() + std::ptrdiff_t(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      // For example, \134 gives 1*64 + 3*8 + 4 = 92.
      out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The path lies at or under the mount point.
bool Under(std::string_view path, std::string_view mount) {
  // The root mount holds every absolute path.
  if (mount == "/") return !path.empty() && path[0] == '/';
  // The match must end on a boundary: /mnt holds /mnt and /mnt/x, but not /mntx.
  return path.substr(0, mount.size()) == mount && (path.size() == mount.size() || path[mount.size()] == '/');
}

bool Separator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

bool IsNetworkFsType(uint64_t type) {
  static constexpr std::array<uint64_t, 12> network = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2/3
      0x5346414F,  // AFS
      0x6B414653,  // kAFS
      0x73757245,  // Coda
      0x564C,      // NCP
      0x00C36400,  // Ceph
      0x01021997,  // 9P
      0x0BD00BD0,  // Lustre
      0x47504653,  // GPFS
  };
  return std::find(network.begin(), network.end(), type) != network.end();
}

bool IsNetworkMountType(std::string_view type) {
  static constexpr std::array<std::string_view, 20> network = {"nfs",
                                                               "nfs4",
                                                               "cifs",
                                                               "smb3",
                                                               "smbfs",
                                                               "ncpfs",
                                                               "9p",
                                                               "ceph",
                                                               "afs",
                                                               "coda",
                                                               "davfs",
                                                               "glusterfs",
                                                               "lustre",
                                                               "gpfs",
                                                               "fuse.sshfs",
                                                               "fuse.rclone",
                                                               "fuse.s3fs",
                                                               "fuse.gvfsd-fuse",
                                                               "fuse.smbnetfs",
                                                               "fuse.curlftpfs"};
  // Besides the listed names, any type that begins with fuse.glusterfs counts as network.
  return std::find(network.begin(), network.end(), type) != network.end() || type.rfind("fuse.glusterfs", 0) == 0;
}

std::string MountTypeOf(std::string_view mountinfo, std::string_view path) {
  std::string best, type;
  while (!mountinfo.empty()) {
    const size_t eol = mountinfo.find('\n');
    const std::string_view line = mountinfo.substr(0, eol);
    // A last line with no line feed still gets read, because npos empties what remains.
    mountinfo = eol == std::string_view::npos ? std::string_view() : mountinfo.substr(eol + 1);
    // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
    std::array<std::string_view, 5> f;
    size_t at = 0;
    bool whole = true;
    // Splits off the first five space-separated fields, the fifth being the mount point. A line
    // with fewer fields is skipped.
    for (std::string_view& field : f) {
      const size_t end = line.find(' ', at);
      if (end == std::string_view::npos) {
        whole = false;
        break;
      }
      field = line.substr(at, end - at);
      at = end + 1;
    }
    // The " - " separator is searched for after the fifth field, because the optional fields
    // before it vary in number.
    const size_t dash = line.find(" - ", at);
    if (!whole || dash == std::string_view::npos) continue;
    const std::string_view rest = line.substr(dash + 3);
    const std::string mount = Unescaped(f[4]);
    // With >=, a mount listed later at the same point replaces an earlier one.
    if (Under(path, mount) && mount.size() >= best.size()) {
      best = mount;
      // The type is the first word after the separator.
      type = std::string(rest.substr(0, rest.find(' ')));
    }
  }
  return type;
}

bool IsUncPath(std::u16string_view p) {
  // Needs two leading separators of either kind and at least a third character.
  if (p.size() < 3 || !Separator(p[0]) || !Separator(p[1])) return false;
  if (p[2] == u'?' || p[2] == u'.') {
    // \\?\UNC\server\share is a share; \\?\C:\ and \\.\COM5 are not.
    if (p.size() < 8 || !Separator(p[3])) return false;
    const std::u16string_view unc = p.substr(4, 3);
    return p[2] == u'?' && (unc == u"UNC" || unc == u"unc") && Separator(p[7]);
  }
  // A third separator in a row does not begin a server name.
  return !Separator(p[2]);
}

std::u16string NetworkLibraryWarning(const std::string& where, TLang lang) {
  // Joins the library label, the path and the share warning text.
  return msg::LibraryWord[lang] + FromUtf8(where) + u": " + msg::LibraryOnShare[lang];
}

}  // namespace tarn2

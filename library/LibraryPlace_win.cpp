#include <windows.h>

#include "library/LibraryPlace.h"

namespace tarn2 {

TLibraryPlace LibraryPlaceOf(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(file, ec);
  if (ec) p = file;
  const std::wstring text = p.wstring();
  if (IsUncPath(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size())))
    return TLibraryPlace::Network;
  // A drive letter mapped to a share, or a share mounted in a folder.
  wchar_t volume[MAX_PATH + 1] = {};
  if (!GetVolumePathNameW(text.c_str(), volume, MAX_PATH)) return TLibraryPlace::Local;
  return GetDriveTypeW(volume) == DRIVE_REMOTE ? TLibraryPlace::Network : TLibraryPlace::Local;
}

}  // namespace tarn2

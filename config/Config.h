#pragma once
// The main window's configuration record and its keys in "TARN5.ini".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/Lang.h"

namespace tarn2 {

class TIniFile;

// The platform's window placement record as the file stores it: 44 bytes,
// little-endian.
struct TPlacement {
  static constexpr size_t kSize = 44;
  uint32_t length = kSize;
  uint32_t flags = 0;
  uint32_t showCmd = 1;  // 1 normal, 2 minimised, 3 maximised
  int32_t minX = 0, minY = 0;
  int32_t maxX = 0, maxY = 0;
  int32_t normalLeft = 0, normalTop = 0, normalRight = 0, normalBottom = 0;

  void Encode(uint8_t* out) const;
  static TPlacement Decode(const uint8_t* in);
  bool operator==(const TPlacement&) const = default;
};

// Two upper-case hexadecimal digits per byte, in byte order: 88 digits.
std::string PlacementToHex(const TPlacement& p);
// Digits in either case. The first 44 bytes count and further hexadecimal
// digits are ignored; fewer bytes, an odd count, any non-hex digit or a
// length field other than 44 give nullopt, and the window keeps its designed
// placement.
std::optional<TPlacement> PlacementFromHex(std::string_view text);

inline constexpr std::string_view kDefaultSkin = "Lucky (internal)";
inline constexpr int32_t kDefaultHorizSplitter = 98;

// Where the window keeps its results library when $TARN2_LIBRARY does not
// say: the data folder's file, another file, or a team's server (its
// fields; never a password).
struct TLibraryChoice {
  enum class TKind { DataFolder, File, Server };
  TKind Kind = TKind::DataFolder;
  std::string File;  // UTF-8
  std::string Host, Port, Database, User, Options;
  bool operator==(const TLibraryChoice&) const = default;
};

struct TConfig {
  std::optional<TPlacement> Placement;  // none: the designed placement
  TLang Lang = ruRU;
  int32_t Dimension = 0;                          // kept for the file; nothing else uses it
  int32_t HorizSplitter = kDefaultHorizSplitter;  // comment box height, pixels
  std::string Skin = std::string(kDefaultSkin);
  bool SkinEnable = true;
  std::string LastFolder;          // UTF-8; where the file dialogs open, empty: not known yet
  bool DownloadOnConnect = false;  // a meter plugged in is read into the results library
  TLibraryChoice Library;
};

// Missing keys take the defaults above; a "Language" other than 0 or 1
// reads as Russian.
TConfig ReadConfig(const TIniFile& ini);
// Writes the six keys in the order a first run puts them in the file, then
// "LastFolder" once a file was opened or saved, and "DownloadOnConnect" once
// it was switched on, and the [Library] section once a place other than the
// data folder's file was chosen. The placement is the
// window's current one, not the one read at start-up.
void WriteConfig(TIniFile& ini, const TConfig& config, const TPlacement& placement);

// The per-user data folder below the documents folder, with a trailing
// separator.
std::filesystem::path DataFolder(const std::filesystem::path& documents);
std::filesystem::path ConfigFilePath(const std::filesystem::path& documents);

}  // namespace tarn2

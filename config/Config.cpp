/*
 * Maps the configuration record to and from the "GUI", "Settings" and "Library" sections of an ini
 * file, and turns the window placement into hexadecimal text and back. ReadConfig takes each key
 * with its default, then narrows the language and the library place to the values it knows.
 * WriteConfig writes the fixed keys every time. It adds the optional keys and the library section
 * only when they differ from their defaults or the file already has them. The placement travels as
 * a 44-byte record whose fields sit at fixed four-byte offsets.
 */
#include "config/Config.h"

#include <array>
#include <utility>

#include "base/ByteIO.h"
#include "config/IniFile.h"

namespace tarn2 {

namespace {

constexpr std::string_view kGui = "GUI";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kLibrary = "Library";

// The library's place as the file names it.
constexpr std::array<std::pair<TLibraryChoice::TKind, std::string_view>, 3> kPlaces = {
    {{TLibraryChoice::TKind::DataFolder, "data"}, {TLibraryChoice::TKind::File, "file"}, {TLibraryChoice::TKind::Server, "server"}}};

}  // namespace

// Writes the eleven fields at four-byte steps from offset 0 to 40, filling exactly kSize bytes;
// out must hold 44 bytes.
void TPlacement::Encode(uint8_t* out) const {
  PutU32(out + 0, length);
  PutU32(out + 4, flags);
  PutU32(out + 8, showCmd);
  PutI32(out + 12, minX);
  PutI32(out + 16, minY);
  PutI32(out + 20, maxX);
  PutI32(out + 24, maxY);
  PutI32(out + 28, normalLeft);
  PutI32(out + 32, normalTop);
  PutI32(out + 36, normalRight);
  PutI32(out + 40, normalBottom);
}

// Reads the same offsets Encode writes; in must hold 44 bytes, and the length field is not checked
// here.
TPlacement TPlacement::Decode(const uint8_t* in) {
  TPlacement p;
  p.length = GetU32(in + 0);
  p.flags = GetU32(in + 4);
  p.showCmd = GetU32(in + 8);
  p.minX = GetI32(in + 12);
  p.minY = GetI32(in + 16);
  p.maxX = GetI32(in + 20);
  p.maxY = GetI32(in + 24);
  p.normalLeft = GetI32(in + 28);
  p.normalTop = GetI32(in + 32);
  p.normalRight = GetI32(in + 36);
  p.normalBottom = GetI32(in + 40);
  return p;
}

// Each byte becomes its high nibble digit, then its low one: byte 0x2C gives "2C", so the 44 bytes
// give 88 characters.
std::string PlacementToHex(const TPlacement& p) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<uint8_t, TPlacement::kSize> bytes{};
  p.Encode(bytes.data());
  std::string text;
  text.reserve(2 * bytes.size());
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::optional<TPlacement> PlacementFromHex(std::string_view text) {
  // Odd counts and anything under 88 digits are refused before any decoding; longer text passes on
  // to the digit check.
  if (text.size() % 2 != 0 || text.size() < 2 * TPlacement::kSize) return std::nullopt;
  // Every digit must be valid, also those past the record.
  std::array<uint8_t, TPlacement::kSize> bytes{};
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Digits past the 88th are checked but not stored.
    if (i / 2 < bytes.size()) bytes[i / 2] = uint8_t(hi << 4 | lo);
  }
  const TPlacement p = TPlacement::Decode(bytes.data());
  // A record whose length field is not 44 is refused even when every digit was valid.
  if (p.length != TPlacement::kSize) return std::nullopt;
  return p;
}

TConfig ReadConfig(const TIniFile& ini) {
  TConfig c;
  // A missing key leaves Placement empty; a present but malformed value also ends empty through
  // PlacementFromHex.
  if (ini.ValueExists(kGui, "Placement")) c.Placement = PlacementFromHex(ini.ReadString(kGui, "Placement", ""));
  c.HorizSplitter = ini.ReadInteger(kGui, "HorizSplitter", kDefaultHorizSplitter);
  c.Skin = ini.ReadString(kGui, "Skin", kDefaultSkin);
  c.SkinEnable = ini.ReadBool(kGui, "SkinEnable", true);
  const int32_t lang = ini.ReadInteger(kSettings, "Language", ruRU);
  // Any stored value other than enUS falls back to ruRU, so 7 reads as Russian.
  c.Lang = lang == enUS ? enUS : ruRU;
  c.Dimension = ini.ReadInteger(kSettings, "Dimension", 0);
  c.LastFolder = ini.ReadString(kSettings, "LastFolder", "");
  c.DownloadOnConnect = ini.ReadBool(kSettings, "DownloadOnConnect", false);
  const std::string place = ini.ReadString(kLibrary, "Place", "data");
  // The match is exact, so "Server" with a capital letter matches nothing and leaves Kind at
  // DataFolder.
  for (const auto& [kind, name] : kPlaces)
    if (place == name) c.Library.Kind = kind;
  c.Library.File = ini.ReadString(kLibrary, "File", "");
  c.Library.Host = ini.ReadString(kLibrary, "Host", "");
  c.Library.Port = ini.ReadString(kLibrary, "Port", "");
  c.Library.Database = ini.ReadString(kLibrary, "Database", "");
  c.Library.User = ini.ReadString(kLibrary, "User", "");
  c.Library.Options = ini.ReadString(kLibrary, "Options", "");
  // A choice that names nothing is the data folder's file.
  if ((c.Library.Kind == TLibraryChoice::TKind::File && c.Library.File.empty()))
    c.Library.Kind = TLibraryChoice::TKind::DataFolder;
  return c;
}

void WriteConfig(TIniFile& ini, const TConfig& config, const TPlacement& placement) {
  // The placement always comes from the argument, not from config.Placement, and is written on
  // every save.
  ini.WriteString(kGui, "Placement", PlacementToHex(placement));
  ini.WriteInteger(kGui, "HorizSplitter", config.HorizSplitter);
  ini.WriteString(kGui, "Skin", config.Skin);
  ini.WriteBool(kGui, "SkinEnable", config.SkinEnable);
  ini.WriteInteger(kSettings, "Language", config.Lang);
  ini.WriteInteger(kSettings, "Dimension", config.Dimension);
  if (!config.LastFolder.empty()) ini.WriteString(kSettings, "LastFolder", config.LastFolder);
  // A key already in the file is kept up to date, so switching the option off again writes "0"
  // rather than leaving a stale "1".
  if (config.DownloadOnConnect || ini.ValueExists(kSettings, "DownloadOnConnect"))
    ini.WriteBool(kSettings, "DownloadOnConnect", config.DownloadOnConnect);
  // Once the section exists it is rewritten on every save, even after the choice returns to the
  // defaults.
  if (config.Library != TLibraryChoice{} || ini.SectionExists(kLibrary)) {
    const TLibraryChoice& l = config.Library;
    // All three kinds are listed in kPlaces, so exactly one "Place" line is written.
    for (const auto& [kind, name] : kPlaces)
      if (l.Kind == kind) ini.WriteString(kLibrary, "Place", name);
    ini.WriteString(kLibrary, "File", l.File);
    ini.WriteString(kLibrary, "Host", l.Host);
    ini.WriteString(kLibrary, "Port", l.Port);
    ini.WriteString(kLibrary, "Database", l.Database);
    ini.WriteString(kLibrary, "User", l.User);
    ini.WriteString(kLibrary, "Options", l.Options);
  }
}

std::filesystem::path DataFolder(const std::filesystem::path& documents) {
  // Appending an empty component adds the trailing separator.
  return documents / "Quorvel" / "TARN2" / "";
}

std::filesystem::path ConfigFilePath(const std::filesystem::path& documents) {
  // The ini file sits directly in the data folder.
  return DataFolder(documents) / "TARN5.ini";
}

}  // namespace tarn2

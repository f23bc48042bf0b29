/*
 * Opens the results library at a place, and maps a saved library choice to such a place. A place
 * that reads as a server connection string goes to the database opener; any other place is a file
 * that must exist and is opened as SQLite.
 */
#include "app/LibraryOpen.h"

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "library/LibraryTexts.h"
#include "library/PgConnection.h"
#include "library/ServerAddress.h"
#include "qt/QtText.h"

namespace tarn2 {

std::variant<std::unique_ptr<TLibrary>, QString> OpenLibraryFile(const std::filesystem::path& place, TOpenMode mode,
                                                                 TLang lang) {
  const std::string name = PathText(place);
  const bool server = IsServerLibrary(name);
  std::error_code ec;
  // With an error code, exists returns false when the check itself fails, so such a file is
  // reported as missing rather than throwing.
  if (place.empty()) return ToQString(msg::LibraryNone[lang]);
  if (!server && !std::filesystem::exists(place, ec))
    return ToQString(msg::LibraryWord[lang] + FromUtf8(name) + u": " + msg::LibraryMissing[lang]);
  if (server) return std::make_unique<TLibrary>(OpenLibraryDatabase(name, mode));
  // Another program writing a file is waited for briefly: a window waits for it.
  return std::make_unique<TLibrary>(OpenSqlite(place, mode, std::chrono::seconds(1)));
}

std::filesystem::path ChosenLibraryPlace(const TLibraryChoice& choice, const std::filesystem::path& dataFile) {
  switch (choice.Kind) {
    case TLibraryChoice::TKind::DataFolder: break;
    case TLibraryChoice::TKind::File:
      // A File choice with an empty path falls back to the data folder's file.
      if (!choice.File.empty()) return TextPath(choice.File);
      break;
    case TLibraryChoice::TKind::Server:
      return TextPath(
          ServerConnInfo({choice.Host, choice.Port, choice.Database, choice.User, choice.Options}));
  }
  return dataFile;
}

}  // namespace tarn2

#include "app/LibraryOpen.h"

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "library/LibraryTexts.h"
#include "library/PgConnection.h"
#include "library/ServerAddress.h"
#include "qt/QtText.h"

namespace tarn2 {

std::unique_ptr<TLibrary> OpenLibraryFile(const std::filesystem::path& place, TOpenMode mode, TLang lang,
                                          QString& why) {
  const std::string name = PathText(place);
  const bool server = IsServerLibrary(name);
  std::error_code ec;
  if (place.empty()) {
    why = ToQString(msg::LibraryNone[lang]);
  } else if (!server && !std::filesystem::exists(place, ec)) {
    why = ToQString(msg::LibraryWord[lang] + FromUtf8(name) + u": " + msg::LibraryMissing[lang]);
  } else {
    try {
      // Another program writing a file is waited for briefly: a window waits for it.
      if (server) return std::make_unique<TLibrary>(OpenLibraryDatabase(name, mode));
      return std::make_unique<TLibrary>(OpenSqlite(place, mode, std::chrono::seconds(1)));
    } catch (const EInOutError& e) {
      why = ToQString(LibraryErrorText(e, lang));
    }
  }
  return nullptr;
}

std::filesystem::path ChosenLibraryPlace(const TLibraryChoice& choice, const std::filesystem::path& dataFile) {
  switch (choice.Kind) {
    case TLibraryChoice::TKind::DataFolder: break;
    case TLibraryChoice::TKind::File:
      if (!choice.File.empty()) return TextPath(choice.File);
      break;
    case TLibraryChoice::TKind::Server:
      return TextPath(
          ServerConnInfo({choice.Host, choice.Port, choice.Database, choice.User, choice.Options}));
  }
  return dataFile;
}

}  // namespace tarn2

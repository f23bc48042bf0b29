/*
 * Tests a library name without writing to it. A file name that is not there yet counts as empty.
 * Otherwise the database is opened read-only, checked for tables, and wrapped in a TLibrary so
 * that its own checks run. Each outcome, and each error caught, becomes a probe kind and a
 * localized text.
 */
#include "library/LibraryProbe.h"

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/LibraryPlaceTexts.h"
#include "library/Library.h"
#include "library/PgConnection.h"
#include "library/PgError.h"
#include "library/ServerAddress.h"

namespace tarn2 {
namespace {

std::u16string Filled(const TTextPair& text, TLang lang, const std::string& where) {
  std::u16string s(text[lang]);
  // Only the first %1 in the text is replaced, by the name or location.
  s.replace(s.find(u"%1"), 2, FromUtf8(where));
  return s;
}

}  // namespace

TLibraryProbe ProbeLibrary(const std::string& name, TLang lang) {
  TLibraryProbe probe;
  try {
    if (!IsServerLibrary(name)) {
      // A file that is not there yet is made on first use, as the default one is.
      std::error_code ec;
      if (!std::filesystem::exists(TextPath(name), ec)) {
        probe.Kind = TProbeKind::Empty;
        probe.Text = Filled(msg::ProbeNoFile, lang, name);
        return probe;
      }
    }
    std::unique_ptr<ISqlConnection> db = OpenLibraryDatabase(name, TOpenMode::ReadOnly);
    const std::string where = db->Where();
    if (db->Tables().empty()) {
      probe.Kind = TProbeKind::Empty;
      probe.Text = Filled(msg::ProbeEmpty, lang, where);
      return probe;
    }
    try {
      // Constructing the library runs its checks; the object itself is discarded at once.
      TLibrary library(std::move(db));
    } catch (const ELibraryError& e) {
      // Read-only here, an older library only says it would be upgraded.
      if (e.Fault != TLibraryFault::OldReadOnly) throw;
      probe.Kind = TProbeKind::Library;
      probe.Text = Filled(msg::ProbeOlder, lang, where);
      return probe;
    }
    probe.Kind = TProbeKind::Library;
    probe.Text = Filled(msg::ProbeFoundLibrary, lang, where);
  } catch (const EServerError& e) {
    // A server asking for a password gets its own kind, and every other server fault is Refused.
    probe.Kind = e.Fault == TServerFault::NeedsPassword ? TProbeKind::NeedsPassword : TProbeKind::Refused;
    probe.Text = LibraryErrorText(e, lang);
  } catch (const EInOutError& e) {
    // Other I/O errors keep the default Refused kind.
    probe.Text = LibraryErrorText(e, lang);
  }
  return probe;
}

}  // namespace tarn2

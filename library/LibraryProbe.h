#pragma once
// "Test connection" of the library's settings: what a place holds, found
// without writing anything there, and said in the user's language.
#include <string>

#include "i18n/Lang.h"

namespace tarn2 {

enum class TProbeKind {
  Library,        // a results library this program can use
  Empty,          // reachable, nothing in it yet: the library is made there on first use
  NeedsPassword,  // the server asks for a password that nobody gave
  Refused,        // anything else: unreachable, refused, not a library, newer...
};

struct TLibraryProbe {
  TProbeKind Kind = TProbeKind::Refused;
  std::u16string Text;  // what happened, in the language
};

// Connects to the library by its name (a server's connection string or a
// file's path) read-only, looks and lets go.
TLibraryProbe ProbeLibrary(const std::string& name, TLang lang);

}  // namespace tarn2

#pragma once
// The results library for the windows that read it, on the place the
// window uses: a file, or a team's server named by its connection string.
#include <QString>
#include <filesystem>
#include <memory>
#include <variant>

#include "config/Config.h"
#include "i18n/Lang.h"
#include "library/Library.h"
#include "library/SqliteConnection.h"

namespace tarn2 {

// The library at its place, or why not in the language when no place is
// set or a file is not there. Throws EInOutError when it cannot be read. A
// server's place may carry a password asked for in this run: it is never
// said.
std::variant<std::unique_ptr<TLibrary>, QString> OpenLibraryFile(const std::filesystem::path& place, TOpenMode mode,
                                                                 TLang lang);

// The place a choice names: the data folder's file, the other file, or the
// server's connection string (without a password).
std::filesystem::path ChosenLibraryPlace(const TLibraryChoice& choice, const std::filesystem::path& dataFile);

}  // namespace tarn2

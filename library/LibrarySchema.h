#pragma once
// The library's schema, version by version: each step takes a library of
// the version before it to its own. Plain SQL that every engine takes, with
// the placeholders of TSqlDialect filled in.
#include <string>
#include <vector>

#include "library/SqlConnection.h"

namespace tarn2 {

// The version this program writes.
inline constexpr int kLibraryVersion = 2;
// What library_info's 'format' says of a library of ours.
inline constexpr const char* kLibraryFormat = "tarn2-results-library";

// The statements that take a library of version `to` - 1 to `to` (1: an
// empty database to version 1), with the dialect's words filled in.
std::vector<std::string> SchemaStep(int to, const TSqlDialect& dialect);

}  // namespace tarn2

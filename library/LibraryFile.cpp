/*
 * A non-empty TARN2_LIBRARY overrides library.sqlite in the data folder, and an empty one is
 * ignored.
 */
#include "library/LibraryFile.h"

#include <cstdlib>

#include "base/AtomicFile.h"

namespace tarn2 {

std::filesystem::path DefaultLibraryFile(const std::filesystem::path& dataFolder) {
  if (const char* env = std::getenv("TARN2_LIBRARY"); env && *env) return TextPath(env);
  return dataFolder / "library.sqlite";
}

}  // namespace tarn2

/*
 * Writes the answer to stdout and flushes it before returning.
 */
#include <cstdio>

#include "app/StartOptions.h"

namespace tarn2 {

void WriteStartAnswer(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tarn2

/*
 * Builds the three-line --version text from the compiled-in version, commit and date; an empty
 * commit prints as unknown.
 */
#include "base/BuildInfo.h"

namespace tarn2 {

std::string VersionText(std::string_view program) {
  std::string text(program);
  text.append(" (TARN-2.Connect) ").append(kProjectVersion).append("\n");
  text.append("commit ").append(*kBuildCommit ? kBuildCommit : "unknown").append("\n");
  text.append("built ").append(kBuildDate).append("\n");
  return text;
}

}  // namespace tarn2

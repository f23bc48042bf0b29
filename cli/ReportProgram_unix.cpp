#include "cli/ReportProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tarn2::cli {

std::string ExecReportProgram(const std::string& toolDir, char* argv[]) {
  const std::string places[] = {toolDir + "/" TARN2_REPORT_DIR_FROM_BIN "/tarn2ctl-report",
                                toolDir + "/tarn2ctl-report"};
  std::fflush(nullptr);
  int error = ENOENT;
  for (const std::string& path : places) {
    std::vector<char*> args{const_cast<char*>(path.c_str())};
    for (char** a = argv + 1; *a; ++a) args.push_back(*a);
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    // A place without the program is normal; any other failure is the answer.
    error = errno;
    if (error != ENOENT) return path + ": " + std::strerror(error);
  }
  return places[0] + ": " + std::strerror(error);
}

// Fontconfig knows the system's fonts.
std::string ReportFontFolder() { return {}; }

}  // namespace tarn2::cli

/*
 * POSIX argv is used as it is, minus argv[0] (none when argc is 0), and the console needs no
 * setup.
 */
#include "cli/ToolConsole.h"

#include <unistd.h>

#include <algorithm>

namespace tarn2::cli {

std::vector<std::string> ToolArguments(int argc, char* argv[]) { return {argv + std::min(argc, 1), argv + argc}; }

void PrepareConsole() {}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tarn2::cli

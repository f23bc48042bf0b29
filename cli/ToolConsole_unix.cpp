#include "cli/ToolConsole.h"

#include <algorithm>

namespace tarn2::cli {

std::vector<std::string> ToolArguments(int argc, char* argv[]) { return {argv + std::min(argc, 1), argv + argc}; }

void PrepareConsole() {}

}  // namespace tarn2::cli

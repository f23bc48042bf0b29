#pragma once
// What tarn2ctl and its report program do after making their application
// object: the locale, the options, help, the command and its exit status.
#include "cli/CliOptions.h"

namespace tarn2::cli {

// Runs the command that argv names through dispatch; returns the exit status.
using TDispatch = int (*)(const TCliOptions& o, char* argv[]);
int RunTool(int argc, char* argv[], TDispatch dispatch);

}  // namespace tarn2::cli

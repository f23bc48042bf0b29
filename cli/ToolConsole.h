#pragma once
// The tool's console: its arguments as UTF-8 and its output as bytes. On
// Windows the arguments come from the UTF-16 command line (the narrow argv
// is in the system's code page) and standard output and error are put in
// binary mode, so that UTF-8 text and exported files pass unchanged.
#include <string>
#include <vector>

namespace tarn2::cli {

// The arguments after the program's name.
std::vector<std::string> ToolArguments(int argc, char* argv[]);
void PrepareConsole();
// Whether standard error is a terminal that a person watches.
bool ErrorIsTerminal();

}  // namespace tarn2::cli

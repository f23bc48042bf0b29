#pragma once
// What the program answers on the command line without opening a window:
// --help and --version, printed before anything needs a display.
#include <optional>

namespace tarn2 {

// The exit status when the arguments ask only for a text, which has then
// been printed; nothing when the window is to start.
std::optional<int> AnswerWithoutWindow(int argc, char* argv[]);

}  // namespace tarn2

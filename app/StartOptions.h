#pragma once
// What the program answers on the command line without opening a window:
// --help and --version, printed before anything needs a display.
#include <optional>
#include <string_view>

namespace tarn2 {

// The exit status when the arguments ask only for a text, which has then
// been printed; nothing when the window is to start.
std::optional<int> AnswerWithoutWindow(int argc, char* argv[]);

// Writes an answer to standard output, whole, before the program ends. On
// Windows the program has no console of its own: the text goes to the
// output handle it was given (a file or pipe of cmd's redirection), else
// to the console of the program that started it.
void WriteStartAnswer(std::string_view text);

}  // namespace tarn2

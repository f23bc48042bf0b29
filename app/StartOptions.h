#pragma once
// What the program answers on the command line without opening a window:
// --help and --version, printed before anything needs a display; and what
// the window is started with.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn2 {

// The exit status when the arguments ask only for a text, which has then
// been printed; nothing when the window is to start.
std::optional<int> AnswerWithoutWindow(int argc, char* argv[]);

// Writes an answer to standard output, whole, before the program ends. On
// Windows the program has no console of its own: the text goes to the
// output handle it was given (a file or pipe of cmd's redirection), else
// to the console of the program that started it.
void WriteStartAnswer(std::string_view text);

// The window's start: the file to open and the ports named.
struct TStartRequest {
  std::vector<std::string> meterPorts;  // --meter-port paths
  QString archiveFile;                  // the first word that is no option, as given
  // A window of its own even while another runs: --new-window, and every
  // start that names a meter port (the simulator's walks, the tests).
  bool ownWindow = false;

  // The file as a running window finds it from its own working folder.
  QString HandOverFile() const;
};

// From the arguments Qt has left (the program's name first).
TStartRequest ParseStartArguments(const QStringList& args);

}  // namespace tarn2

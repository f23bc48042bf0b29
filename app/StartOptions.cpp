/*
 * Reads the command line twice: once from raw argv, before any window, to answer --help and
 * --version, and once from Qt's leftover arguments to build the window's start request.
 */
#include "app/StartOptions.h"

#include <QFileInfo>
#include <string_view>

#include "base/BuildInfo.h"

namespace tarn2 {

namespace {

constexpr const char* kUsage =
    "Usage: tarn2-connect [--new-window] [--meter-port PORT]... [FILE]\n"
    "The desktop companion of the TARN-2 moisture meter: finds the meters attached\n"
    "over USB, downloads their archive of results and shows it in a table.\n"
    "\n"
    "  FILE               a .tarn2 archive file to open; with the window already\n"
    "                     running, it opens there and this start ends\n"
    "  --new-window       start a window of its own even while one runs\n"
    "  --meter-port PORT  treat PORT as a meter port too, such as a pseudo-terminal\n"
    "                     of tarn2-sim (repeatable); the window is one of its own\n"
    "  --help             show this text\n"
    "  --version          show the version, commit and build date\n"
    "\n"
    "Qt's own options (such as -platform NAME) are taken as well.\n";

}  // namespace

// Runs before Qt removes its own options, so it sees every word.
std::optional<int> AnswerWithoutWindow(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--meter-port") {
      ++i;  // its value is a port, whatever it reads
    } else if (a == "--help" || a == "-h") {
      WriteStartAnswer(kUsage);
      return 0;
    } else if (a == "--version") {
      WriteStartAnswer(VersionText("tarn2-connect"));
      return 0;
    }
  }
  return std::nullopt;
}

// An empty name stays empty; a relative one is resolved against this process's working folder, so
// another process can open it.
QString TStartRequest::HandOverFile() const {
  return archiveFile.isEmpty() ? QString() : QFileInfo(archiveFile).absoluteFilePath();
}

TStartRequest ParseStartArguments(const QStringList& args) {
  TStartRequest out;
  for (qsizetype i = 1; i < args.size(); ++i) {
    // A trailing --meter-port with no value fails this test and, starting with "--", is then
    // ignored.
    if (args[i] == QLatin1String("--meter-port") && i + 1 < args.size()) {
      out.meterPorts.push_back(args[++i].toStdString());
      out.ownWindow = true;
    } else if (args[i] == QLatin1String("--new-window")) {
      out.ownWindow = true;
    } else if (!args[i].startsWith(QLatin1String("--")) && out.archiveFile.isEmpty()) {
      out.archiveFile = args[i];
    }
  }
  return out;
}

}  // namespace tarn2

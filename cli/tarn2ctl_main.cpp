// tarn2ctl: the meter and archive file tool for scripted use.
#include <QCoreApplication>
#include <utility>

#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/LibraryCommands.h"
#include "cli/ReportProgram.h"
#include "cli/ToolMain.h"

using namespace tarn2;
using namespace tarn2::cli;

namespace {

int Dispatch(const TCliOptions& o, char* argv[]) {
  if (o.command == "report" || IsLogPdf(o)) {
    const std::string why = ExecReportProgram(QCoreApplication::applicationDirPath().toStdString(), argv);
    throw TCliFailure{msg::CannotStartReport[o.lang] + FromUtf8(why)};
  }
  using Runner = void (*)(const TCliOptions&);
  const std::pair<const char*, Runner> commands[] = {
      {"ports", RunPorts},   {"info", RunInfo},       {"download", RunDownload}, {"clock", RunClock},
      {"names", RunNames},   {"coeffs", RunCoeffs},   {"show", RunShow},         {"merge", RunMerge},
      {"export", RunExport}, {"backups", RunBackups}, {"stats", RunStats},
      {"library", RunLibrary},
  };
  for (const auto& [name, run] : commands)
    if (o.command == name) run(o);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Qt's own event dispatcher makes about half the system calls per meter
  // reply that the GLib one makes, and the tool needs nothing of GLib's loop.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  return RunTool(argc, argv, Dispatch);
}

// tarn2ctl-report: tarn2ctl report, which tarn2ctl hands over to this
// program so that only the report loads Qt's GUI libraries.
#include <QGuiApplication>

#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/ToolMain.h"

using namespace tarn2::cli;

int main(int argc, char* argv[]) {
  // Painting pages takes a GUI application; without a display it runs on
  // the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RunTool(argc, argv, [](const TCliOptions& o, char*[]) {
    if (o.command != "report") {  // started by hand with another command
      PrintError(std::string_view("tarn2ctl-report: runs only tarn2ctl report"));
      return 2;
    }
    RunReport(o);
    return 0;
  });
}

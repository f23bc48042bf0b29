// tarn2ctl-report: tarn2ctl report and library log --format pdf, which
// tarn2ctl hands over to this program so that only they load Qt's GUI
// libraries.
#include <QGuiApplication>

#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/LibraryCommands.h"
#include "cli/ReportProgram.h"
#include "cli/ToolMain.h"

using namespace tarn2::cli;

namespace {

QtMessageHandler gQtMessages = nullptr;

// Under cron, or as root without a login session, there is no runtime
// folder; Qt falls back to one of its own and says so on every run. The
// report needs none of it, and a script must not read that as a fault.
void DropRuntimeDirNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (gQtMessages) gQtMessages(type, context, text);
}

}  // namespace

int main(int argc, char* argv[]) {
  gQtMessages = qInstallMessageHandler(DropRuntimeDirNotice);
  // Painting pages takes a GUI application; without a display it runs on
  // the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without fonts the pages carry no text at all; a folder named by the
  // user still wins.
  const std::string fonts = ReportFontFolder();
  if (!fonts.empty() && qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
    qputenv("QT_QPA_FONTDIR", QString::fromStdString(fonts).toLocal8Bit());
  QGuiApplication app(argc, argv);
  return RunTool(argc, argv, [](const TCliOptions& o, char*[]) {
    if (IsLogPdf(o)) {
      RunLogPdf(o);
      return 0;
    }
    if (o.command != "report") {  // started by hand with another command
      PrintError(std::string_view("tarn2ctl-report: runs only tarn2ctl report and library log --format pdf"));
      return 2;
    }
    RunReport(o);
    return 0;
  });
}

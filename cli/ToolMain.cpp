#include "cli/ToolMain.h"

#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/NumberText.h"
#include "cli/CliOutput.h"
#include "cli/ToolConsole.h"

namespace tarn2::cli {

int RunTool(int argc, char* argv[], TDispatch dispatch) {
  const QLocale locale = QLocale::system();
  SetDecimalSeparator(locale.decimalPoint().at(0).unicode());
  const TLang defaultLang = locale.language() == QLocale::Russian ? ruRU : enUS;

  PrepareConsole();
  const std::vector<std::string> args = ToolArguments(argc, argv);
  TCliOptions opts;
  try {
    opts = ParseOptions(args, defaultLang);
  } catch (const TUsageError& e) {
    PrintError("tarn2ctl: " + e.message);
    PrintError(std::string_view("Try 'tarn2ctl --help'."));
    return 2;
  }
  if (opts.help) {
    std::fputs(HelpText(opts.command).c_str(), stdout);
    return 0;
  }
  try {
    return dispatch(opts, argv);
  } catch (const TCliFailure& f) {
    PrintError(f.message);
    return 1;
  }
}

}  // namespace tarn2::cli

#include "cli/ToolMain.h"

#include <QLocale>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/NumberText.h"
#include "base/BuildInfo.h"
#include "cli/CliOutput.h"
#include "cli/ToolConsole.h"

namespace tarn2::cli {

int RunTool(int argc, char* argv[], TDispatch dispatch) {
  // Numbers that scripts read never follow the locale (Qt has set the C
  // library's to the user's); the language of texts does.
  std::setlocale(LC_NUMERIC, "C");
  const QLocale locale = QLocale::system();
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
  if (opts.version) {
    std::fputs(VersionText("tarn2ctl").c_str(), stdout);
    return 0;
  }
  // The printed report is for people and writes numbers as the locale does,
  // as the window's printout; everything else keeps a point unless asked.
  const char16_t localePoint = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0).unicode();
  SetDecimalSeparator(opts.command == "report" ? localePoint : opts.decimalComma ? u',' : u'.');
  try {
    return dispatch(opts, argv);
  } catch (const TCliFailure& f) {
    PrintError(f.message);
    return 1;
  } catch (const TUsageError& e) {
    // What only the command could find wrong with its words (a site the
    // library does not hold).
    PrintError("tarn2ctl: " + e.message);
    return 2;
  }
}

}  // namespace tarn2::cli

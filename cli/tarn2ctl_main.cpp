// tarn2ctl: the meter and archive file tool for scripted use.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <string>

#include "archive/NumberText.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"

using namespace tarn2;
using namespace tarn2::cli;

namespace {

int Dispatch(const TCliOptions& o) {
  using Runner = void (*)(const TCliOptions&);
  const std::pair<const char*, Runner> commands[] = {
      {"ports", RunPorts},   {"info", RunInfo},       {"download", RunDownload}, {"clock", RunClock},
      {"names", RunNames},   {"coeffs", RunCoeffs},   {"show", RunShow},         {"merge", RunMerge},
      {"export", RunExport}, {"backups", RunBackups}, {"report", RunReport},     {"stats", RunStats},
  };
  for (const auto& [name, run] : commands)
    if (o.command == name) run(o);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Reports paint their pages, which takes a GUI application; without a
  // display it runs on the offscreen platform.
  const bool painting = std::any_of(argv + 1, argv + argc, [](const char* a) { return std::string(a) == "report"; });
  if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own event dispatcher makes about half the system calls per meter
  // reply that the GLib one makes, and the tool needs nothing of GLib's loop.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  std::unique_ptr<QCoreApplication> app =
      painting ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  const QLocale locale = QLocale::system();
  SetDecimalSeparator(locale.decimalPoint().at(0).unicode());
  const TLang defaultLang = locale.language() == QLocale::Russian ? ruRU : enUS;

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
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
    return Dispatch(opts);
  } catch (const TCliFailure& f) {
    PrintError(f.message);
    return 1;
  }
}

// tarn2ctl library log --format pdf: the drying log report of a site,
// painted by the report program as the window prints it.
#include <QDateTime>
#include <QString>

#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/FileAccess.h"
#include "cli/LibraryCommands.h"
#include "report/DryingLogReport.h"

namespace tarn2::cli {

void RunLogPdf(const TCliOptions& o) {
  // A PDF goes to a file; "-" or none writes it to stdout, as the log's text does.
  const std::string output = o.output.empty() ? std::string("-") : o.output;
  if (!IsStdStream(output)) {
    CheckNotAnInput(output, LogInputs(o), o.lang);
    CheckReplaceable(output, o.force, o.lang);
  }
  TSiteLog log = SiteLogOf(o);
  report::TDryingLogReport r;
  r.Site = std::move(log.Site);
  // The details the window's reports keep in the data folder.
  r.Details = LoadReportDetails(DataFolderOf(o) / kReportDetailsFileName);
  r.Log = std::move(log.Log);
  r.Goals = std::move(log.Goals);
  r.Lang = o.lang;
  r.Made = QDateTime::currentDateTime();
  WriteThroughPath(output, o.lang, [&](const std::filesystem::path& path) {
    const QString file = IsStdStream(output) ? QString::fromStdU16String(path.u16string()) : QString::fromStdString(output);
    try {
      report::ExportDryingLogPdf(file, r);
    } catch (const EInOutError& e) {
      throw TCliFailure{msg::CannotWrite[o.lang] + FromUtf8(output) + u"\n" + FileErrorText(e.Error, o.lang)};
    }
  });
}

}  // namespace tarn2::cli

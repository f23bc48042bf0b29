// tarn2ctl report: the printed report of an archive file, without a window.
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "archive/ResultFilter.h"
#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"
#include "printout/ReportDataSet.h"
#include "report/ReportPainter.h"

namespace tarn2::cli {

void RunReport(const TCliOptions& o) {
  // The report's title and columns are those of moisture results.
  if (o.kind != 0) throw TCliFailure{msg::ReportMoistureOnly[o.lang]};
  std::vector<std::string> inputs = o.files;
  if (!o.goalsFile.empty()) inputs.push_back(o.goalsFile);
  CheckNotAnInput(o.output, inputs, o.lang);
  // A goals file that is refused stops the report before anything is written.
  std::optional<TDryingGoals> goals;
  if (!o.goalsFile.empty()) goals = LoadGoalsFile(o.goalsFile, o.lang);
  auto link = MakeOfflineLink(o.lang);
  LoadArchive(*link, o.files.front(), o.lang);
  // What the window prints of the same file: it removes duplicates and
  // orders the results as it opens a file.
  link->RemoveDuplicates();
  // --rows counts the rows of that table: data rows counted from 1; a range
  // beyond its end stops at the last row.
  const std::vector<size_t> places = FilteredRows(link->Store().Results(), 0, TResultFilter{});
  const int rows = int(std::min<size_t>(places.size(), INT_MAX - 1));
  const int first = o.rowsFirst > 0 ? o.rowsFirst : 1;
  const int last = o.rowsLast > 0 ? std::min(o.rowsLast, rows) : rows;
  if (link->Store().size() == 0 || rows <= 0 || first > last) throw TCliFailure{msg::NothingToPrint[o.lang]};

  report::TReportDataSet data(link->Store().Results(), places, 0, o.lang, o.lang, first, last - first + 1);
  report::TReportAdditions additions;
  additions.details = &o.details;
  if (goals) additions.goals = &*goals;
  const report::TPreparedReport made = report::PrepareReportNow(data, additions);
  const report::TReportLayout layout = report::LayoutOf(made);

  const QString out = QString::fromStdString(o.output);
  const bool images = o.format == "bmp" || o.format == "jpeg" || o.format == "gif";
  // Every file the report will write must be new or replaceable.
  if (images) {
    for (int page = 0; page < layout.PageCount(); ++page)
      CheckReplaceable(report::PageFileName(out, page).toStdString(), o.force, o.lang);
  } else {
    CheckReplaceable(o.output, o.force, o.lang);
  }
  // -o - (pdf, html, txt) writes through a scratch file to stdout.
  WriteThroughPath(o.output, o.lang, [&](const std::filesystem::path& path) {
    const QString file = IsStdStream(o.output) ? QString::fromStdU16String(path.u16string()) : out;
    bool written = false;
    try {
      if (o.format == "pdf")
        written = report::ExportPdf(file, made, layout);
      else if (images)
        written = !report::ExportImages(file, QString::fromStdString(o.format), made, layout).isEmpty();
      else
        written = report::ExportText(file, o.format == "html", made, layout);
    } catch (const EInOutError& e) {
      throw TCliFailure{msg::CannotWrite[o.lang] + FromUtf8(o.output) + u"\n" + FileErrorText(e.Error, o.lang)};
    }
    if (!written) throw TCliFailure{msg::CannotWrite[o.lang] + FromUtf8(o.output)};
  });
}

}  // namespace tarn2::cli

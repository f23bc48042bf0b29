#include <cstdio>

#include "archive/ResultExport.h"
#include "archive/ResultFilter.h"
#include "archive/XlsxExport.h"
#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"
#include "cli/TableStream.h"

namespace tarn2::cli {

void RunShow(const TCliOptions& o) {
  auto link = MakeOfflineLink(o.lang);
  LoadArchive(*link, o.files.front(), o.lang);
  // Printed row by row: a table of a million results is never held as text.
  TTableStream table(stdout);
  link->UpdateResultGrid(o.kind, table);
  if (!table.Finish()) throw TCliFailure{std::u16string(msg::CannotWrite[o.lang]) + u"stdout"};
}

void RunMerge(const TCliOptions& o) {
  CheckNotAnInput(o.output, o.files, o.lang);
  CheckReplaceable(o.output, o.force, o.lang);
  auto link = MakeOfflineLink(o.lang);
  ReserveForFiles(*link, o.files);
  // As the window opens files one after another and merges them: each load
  // is followed by duplicate removal, and the last one's counts are shown.
  // Comments joined are counted over all of them: none is lost unsaid.
  TArchDupStat st;
  int32_t joined = 0;
  for (const std::string& file : o.files) {
    LoadArchive(*link, file, o.lang);
    st = link->RemoveDuplicates();
    joined += st.Joined;
  }
  SaveArchive(*link, o.output, o.lang);
  const std::u16string line =
      StatLine(msg::FileOpened, st.Duplicates, st.Uniquie, st.New, o.lang) + JoinedCommentsText(joined, o.lang);
  // stdout may carry the archive itself.
  IsStdStream(o.output) ? PrintError(line) : PrintLine(line);
}

void RunExport(const TCliOptions& o) {
  std::vector<std::string> inputs = o.files;
  if (!o.goalsFile.empty()) inputs.push_back(o.goalsFile);
  CheckNotAnInput(o.output, inputs, o.lang);
  CheckReplaceable(o.output, o.force, o.lang);
  // A goals file that is refused stops the export before anything is written.
  std::optional<TDryingGoals> goals;
  if (!o.goalsFile.empty()) goals = LoadGoalsFile(o.goalsFile, o.lang);
  const TDryingGoals* judge = goals ? &*goals : nullptr;
  auto link = MakeOfflineLink(o.lang);
  LoadArchive(*link, o.files.front(), o.lang);
  const std::vector<TArchResult>& store = link->Store().Results();
  if (o.format == "xlsx") {
    const auto kind = [&](int grad) {
      return o.kindGiven && o.kind != grad ? std::vector<size_t>() : FilteredRows(store, grad, o.filter);
    };
    WriteThroughPath(o.output, o.lang, [&](const std::filesystem::path& path) {
      if (const std::optional<TError> error = ExportXlsx(store, kind(0), kind(1), o.lang, path, judge))
        FailToWrite(o.output, *error, o.lang);
    });
    return;
  }
  // Both kinds in the file's order.
  std::vector<size_t> rows;
  for (size_t i = 0; i < store.size(); ++i)
    if ((!o.kindGiven || store[i].data.Grad() == o.kind) && FilterMatches(o.filter, store[i])) rows.push_back(i);
  const char decimal = o.decimalComma ? ',' : '.';
  TCsvStyle csv;
  csv.Separator = o.separator;
  csv.Decimal = decimal;
  csv.Bom = o.bom;
  WriteTextFile(o.output,
                o.format == "csv" ? ExportCsv(store, rows, csv, o.lang, judge)
                                  : ExportTsv(store, rows, o.lang, decimal, judge),
                o.lang);
}

}  // namespace tarn2::cli

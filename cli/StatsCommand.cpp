#include "archive/ResultFilter.h"
#include "archive/ResultStats.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"

namespace tarn2::cli {

void RunStats(const TCliOptions& o) {
  auto link = MakeOfflineLink(o.lang);
  LoadArchive(*link, o.files.front(), o.lang);
  const std::vector<TArchResult>& store = link->Store().Results();
  std::string text = StatsTsv(ComputeStats(store, FilteredRows(store, o.kind, o.filter), o.kind));
  text.pop_back();  // PrintLine ends the last line
  PrintLine(std::string_view(text));
}

}  // namespace tarn2::cli

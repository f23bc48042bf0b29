// tarn2ctl export --format xlsx, linked only into tarn2ctl-report: the
// workbook library and what it loads would slow the start of the tool.
#include "archive/ResultFilter.h"
#include "archive/XlsxExport.h"
#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"

namespace tarn2::cli {

void RunExportXlsx(const TCliOptions& o) {
  const auto link = LoadExportInput(o);
  const std::vector<TArchResult>& store = link->fArchive;
  const auto kind = [&](int grad) {
    return o.kindGiven && o.kind != grad ? std::vector<size_t>() : FilteredRows(store, grad, o.filter);
  };
  std::string error;
  if (!ExportXlsx(store, kind(0), kind(1), o.lang, o.output, error)) throw TCliFailure{FromUtf8(error)};
}

}  // namespace tarn2::cli

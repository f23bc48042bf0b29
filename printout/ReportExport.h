#pragma once
// The report as plain text and as HTML, page by page as it prints.
#include <functional>
#include <string>

#include "printout/ReportDataSet.h"
#include "printout/ReportLayout.h"

namespace tarn2::report {

// Told after each page (from 1) of how many; false stops the export.
using TPageProgress = std::function<bool(int done, int pages)>;

// UTF-8 text without frames or empty lines, columns that are empty on
// every page left out, each column as wide as its widest text. Empty when
// stopped.
std::string ReportText(const TPreparedReport& report, const TReportLayout& layout, const TPageProgress& progress = {});

// UTF-8 HTML in the report's language: one fixed-width A4 block per page
// with every band's cells where the printed page has them, framed as
// printed (each line once), no background; printed, one block a sheet.
std::string ReportHtml(const TPreparedReport& report, const TReportLayout& layout, const TPageProgress& progress = {});

}  // namespace tarn2::report

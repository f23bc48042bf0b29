#pragma once
// The drying log of a site on paper: the site's details and the report
// details under the title, the log's table (its days in as many parts as
// the page's width needs, tinted by verdict) and the chart of each point's
// moisture over the days with its goal band. One painting for the printer
// and PDF, the window's and tarn2ctl's.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "archive/DryingGoals.h"
#include "library/DryingLog.h"
#include "library/Library.h"
#include "printout/ReportDetails.h"

class QPainter;
class QPagedPaintDevice;
class QRectF;

namespace tarn2::report {

struct TDryingLogReport {
  TSite Site;
  TReportDetails Details;
  TDryingLog Log;
  TDryingGoals Goals;
  TLang Lang = ruRU;
  QDateTime Made;  // printed under the details
};

// The goal a point's readings are judged by: its own, else that of the one
// material all its readings are of; none when neither.
std::optional<TDryingGoal> RowGoal(const TLogRow& row, const TDryingGoals& goals);

// "12.5 (3) ✓": the mean in the language's decimals, the count when several
// and the verdict's mark.
QString LogCellText(const TLogCell& cell, TLang lang);
// The day as the log's columns name it: "14.12.26".
QString LogDayText(uint32_t day);

// Paints the report on a paged device of dpi dots per inch, starting new
// pages as it needs; returns how many pages it painted.
int PaintDryingLog(QPainter& p, QPagedPaintDevice& device, double dpi, const TDryingLogReport& r);

// The chart alone in a rectangle of dots: a line per point over the days,
// the goal bands behind and a legend under it.
void PaintDryingLogChart(QPainter& p, const QRectF& area, double dpi, const TDryingLogReport& r);

// The report as a landscape A4 PDF. Throws EInOutError when it could not be
// written, its Error naming the file and the kind.
void ExportDryingLogPdf(const QString& fileName, const TDryingLogReport& r);

}  // namespace tarn2::report

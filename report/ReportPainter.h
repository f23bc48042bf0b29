#pragma once
// One painting of a report page for every device: the preview, the
// printer, PDF and images. Lengths are the layout's millimetres, turned
// into the device's dots by its resolution.
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "base/Errors.h"
#include "printout/ReportDataSet.h"
#include "printout/ReportExport.h"
#include "printout/ReportLayout.h"

class QPainter;

namespace tarn2::report {

// The report of the data set, dated now in the locale's short date and the
// time to the second.
TPreparedReport PrepareReportNow(TReportDataSet& data, const TReportAdditions& additions = {});
// The formats of the report's date: the user's where they are of its language.
QLocale ReportLocale(TLang lang);

// Arial where installed, else a sans of the same metrics.
QFont ReportFont(double points, bool bold);

// Paints a page on a painter whose device has dpi dots per inch; the
// device's own font resolution must be the same.
void PaintPage(QPainter& painter, const TPreparedReport& report, const TReportLayout& layout, int page, double dpi);

// A page as an image at dpi, white behind.
QImage RenderPage(const TPreparedReport& report, const TReportLayout& layout, int page, double dpi);

// The report as an A4 PDF with vector text and embedded fonts, its author
// "TARN-2.Connect". False when progress stopped it; throws EInOutError when
// it could not be written, its Error naming the file and the kind.
bool ExportPdf(const QString& fileName, const TPreparedReport& report, const TReportLayout& layout,
               const TPageProgress& progress = {});

// A PDF the writer made but could not finish, as the export throws it.
EInOutError PdfFailure(const QString& fileName);

// The file of a page (from 0) of an image export: name.bmp gives name.1.bmp.
QString PageFileName(const QString& fileName, int page);

// One image per page: "name.bmp" becomes name.1.bmp, name.2.bmp, ... The
// format is "bmp", "jpeg" or "gif". The files written, none when progress
// stopped it; throws EInOutError for the page that could not be written.
QStringList ExportImages(const QString& fileName, const QString& format, const TPreparedReport& report,
                         const TReportLayout& layout, const TPageProgress& progress = {});

// Text and HTML, written as UTF-8; stopped and failures as ExportPdf.
bool ExportText(const QString& fileName, bool html, const TPreparedReport& report, const TReportLayout& layout,
                const TPageProgress& progress = {});

// The images' resolution: sharp enough to read, small enough to keep.
inline constexpr double kImageDpi = 150;

}  // namespace tarn2::report

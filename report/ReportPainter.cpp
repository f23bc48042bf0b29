/*
 * Paints the pages of a prepared tabular report and exports them as PDF, as an image file per page
 * or as plain or HTML text. The page layout gives positions in millimetres, which are turned into
 * dots at the target resolution, so one PaintPage serves both the PDF writer and a QImage.
 * PrepareReportNow stamps the current date and time in the report's locale, then wraps comments by
 * measuring them in the cells' font at 600 dpi. The three exports call the progress callback after
 * each page and stop when it returns false. Finished bytes are written through WriteWholeFile.
 */
#include "report/ReportPainter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <filesystem>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/Errors.h"

#include "printout/CommentLines.h"
#include "printout/PdfInfo.h"
#include "qt/QtText.h"
#include "report/GifFile.h"

namespace tarn2::report {

using namespace geometry;

namespace {

// The template's default font, for the date line and the footer.
constexpr double kDefaultPoints = 10;
// Frames as thin as a printed hairline.
constexpr double kFrameMm = 0.2;
// What a width measured once may differ by on another device's hinting.
constexpr double kWidthSlackMm = 0.3;
// The resolution comment widths are measured at.
constexpr double kMeasureDpi = 600;

// Example: 25.4 mm at 600 dpi becomes 600 dots.
QRectF Dots(const TMmRect& r, double dpi) {
  const double k = dpi / 25.4;
  return {r.x * k, r.y * k, r.w * k, r.h * k};
}

void Text(QPainter& p, const TMmRect& r, double dpi, const QString& text, bool frame) {
  const QRectF box = Dots(r, dpi);
  if (frame) p.drawRect(box);
  p.save();
  p.setClipRect(box);
  // Centred on one line and clipped to its box, so a text too long for its cell does not paint
  // over its neighbours. save and restore keep the clip local.
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
  p.restore();
}

// Text from the left edge, cut with an ellipsis where it is longer than
// the box: details and comments; a comment's lines one under the other.
void LeftText(QPainter& p, const TMmRect& r, double dpi, const QStringList& lines, bool frame) {
  const QRectF box = Dots(r, dpi);
  if (frame) p.drawRect(box);
  // Each line is cut with an ellipsis to the box's width less the cell padding on both sides.
  const double pad = kCellPad * dpi / 25.4;
  const QRectF inner = box.adjusted(pad, 0, -pad, 0);
  QStringList shown;
  for (const QString& line : lines) shown << p.fontMetrics().elidedText(line, Qt::ElideRight, int(inner.width()));
  p.save();
  p.setClipRect(box);
  p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, shown.join(QLatin1Char('\n')));
  p.restore();
}

void LeftText(QPainter& p, const TMmRect& r, double dpi, const QString& text, bool frame) {
  LeftText(p, r, dpi, QStringList{text}, frame);
}

// Every report file goes through the atomic writer: a file is replaced only
// when complete, and a device, a pipe or a folder is never replaced.
void WriteFile(const QString& fileName, std::string_view bytes) {
  WriteWholeFile(std::filesystem::path(fileName.toStdU16String()), bytes);
}

}  // namespace

// page counts from zero and the file names count from one. Example: "report.png" gives
// "report.1.png" for the first page, and "report" gives "report.1".
QString PageFileName(const QString& fileName, int page) {
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return base + QLatin1Char('.') + QString::number(page + 1) +
         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QLocale ReportLocale(TLang lang) {
  // The user's own formats where they are of the report's language; else
  // that language's: a Russian report never shows "13 Dec 2026".
  const QLocale::Language want = lang == enUS ? QLocale::English : QLocale::Russian;
  const QLocale user;
  if (user.language() == want) return user;
  return lang == enUS ? QLocale(QLocale::English, QLocale::UnitedKingdom) : QLocale(QLocale::Russian, QLocale::Russia);
}

TPreparedReport PrepareReportNow(TReportDataSet& data, const TReportAdditions& additions) {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = ReportLocale(data.Lang());
  TPreparedReport r = PrepareReport(data, View(locale.toString(now.date(), QLocale::ShortFormat)),
                                    View(locale.toString(now.time(), QStringLiteral("HH:mm:ss"))), additions);
  // Comments wider than their cell go on over more lines, measured in the
  // cells' font as a page prints it.
  QImage probe(1, 1, QImage::Format_RGB32);
  // The probe image's resolution is what gives the font its pixel size: 600 dpi is about 23 622
  // dots per metre.
  probe.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
  probe.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
  const QFontMetricsF metrics(ReportFont(kCellPoints, false), &probe);
  WrapComments(r, [&](std::u16string_view text) {
    // Measured widths are turned back to millimetres, and the slack is added so the wrapping still
    // holds on a device whose hinting comes out slightly wider.
    return metrics.horizontalAdvance(ToQString(text)) * 25.4 / kMeasureDpi + kWidthSlackMm;
  });
  return r;
}

QFont ReportFont(double points, bool bold) {
  QFont font;
  // The first family installed is used; the style hint picks some sans-serif when none of them
  // are.
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void PaintPage(QPainter& p, const TPreparedReport& report, const TReportLayout& layout, int page, double dpi) {
  const TPageBands bands = layout.Page(page);
  QPen pen(Qt::black);
  // Frames are 0.2 mm on every device, which is about 4.7 dots at 600 dpi.
  pen.setWidthF(kFrameMm * dpi / 25.4);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Title, date line and details appear only on pages whose bands include the title.
  if (bands.title) {
    p.setFont(ReportFont(kTitlePoints, true));
    Text(p, {bands.titleBand.x, bands.titleBand.y, bands.titleBand.w, kTitleLine}, dpi, ToQString(report.title), false);
    p.setFont(ReportFont(kDefaultPoints, false));
    Text(p, {bands.titleBand.x, bands.titleBand.y + kDateLineTop, bands.titleBand.w, kDateLine}, dpi,
         ToQString(report.dateLine), false);
    p.setFont(ReportFont(kDetailPoints, false));
    for (size_t i = 0; i < report.details.size(); ++i)
      LeftText(p, DetailBand(bands, int(i)), dpi, ToQString(report.details[i]), false);
  }
  const int columns = layout.Columns();
  if (bands.headerShown) {
    p.setFont(ReportFont(kCellPoints, true));
    for (int c = 0; c < columns; ++c) Text(p, layout.ColumnCell(bands.header, c), dpi, ToQString(TitleText(report, c)), true);
  }
  p.setFont(ReportFont(kCellPoints, false));
  for (int i = 0; i < bands.records; ++i) {
    const TMmRect band = TReportLayout::DataBand(bands, i);
    for (int c = 0; c < columns; ++c) {
      const QString text = ToQString(CellText(report, bands.firstRecord + i, c));
      // The comment column draws the wrapped lines made by PrepareReportNow when that record has
      // some. Otherwise it draws the cell's own text on one line.
      if (c == kColumns) {
        const auto wrapped = report.commentLines.find(size_t(bands.firstRecord + i));
        QStringList lines;
        if (wrapped == report.commentLines.end())
          lines << text;
        else
          for (const std::u16string& line : wrapped->second) lines << ToQString(line);
        LeftText(p, layout.ColumnCell(band, c), dpi, lines, true);
      } else
        Text(p, layout.ColumnCell(band, c), dpi, text, true);
    }
  }
  // The page must have a summary band and the report must have a summary. The rows drawn start at
  // firstSummaryRow, so a summary can continue over pages.
  if (bands.summary && report.summary) {
    const TReportSummary& s = *report.summary;
    if (bands.summaryTitle.h > 0) {
      p.setFont(ReportFont(kSummaryTitlePoints, true));
      LeftText(p, bands.summaryTitle, dpi, ToQString(s.title), false);
    }
    p.setFont(ReportFont(kCellPoints, true));
    for (int c = 0; c < kSummaryColumns; ++c)
      Text(p, TReportLayout::SummaryCell(bands.summaryHeader, c), dpi, ToQString(s.titles[size_t(c)]), true);
    p.setFont(ReportFont(kCellPoints, false));
    for (int i = 0; i < bands.summaryRows; ++i) {
      const auto& row = s.rows[size_t(bands.firstSummaryRow + i)];
      const TMmRect band = TReportLayout::SummaryRow(bands, i);
      for (int c = 0; c < kSummaryColumns; ++c)
        Text(p, TReportLayout::SummaryCell(band, c), dpi, ToQString(row[size_t(c)]), true);
    }
  }
  p.setFont(ReportFont(kDefaultPoints, false));
  // The footer is given the page count, so it needs the whole layout.
  Text(p, bands.footer, dpi, ToQString(FooterText(page, layout.PageCount())), false);
}

QImage RenderPage(const TPreparedReport& report, const TReportLayout& layout, int page, double dpi) {
  // The image is sized from the page's millimetres at the given dpi.
  const QSize size(qRound(kPageWidth * dpi / 25.4), qRound(kPageHeight * dpi / 25.4));
  QImage image(size, QImage::Format_RGB32);
  // Fonts take their pixel size from the image's resolution.
  const int dotsPerMeter = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // A newly made RGB32 image holds no defined pixels, so it is filled white before painting.
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  PaintPage(p, report, layout, page, dpi);
  return image;
}

bool ExportPdf(const QString& fileName, const TPreparedReport& report, const TReportLayout& layout,
               const TPageProgress& progress) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    writer.setTitle(ToQString(report.title));
    writer.setCreator(QStringLiteral("TARN-2.Connect"));
    QPainter p(&writer);
    for (int page = 0; page < layout.PageCount(); ++page) {
      // The writer opens with a page already, so a new page is started only between pages.
      if (page > 0) writer.newPage();
      PaintPage(p, report, layout, page, writer.resolution());
      // When the callback asks to stop, the painter is ended, nothing is written and false is
      // returned.
      if (progress && !progress(page + 1, layout.PageCount())) {
        p.end();
        return false;
      }
    }
  }
  const std::optional<std::string> withInfo =
      WithPdfInfo(buffer.data().toStdString(), {report.title, u"TARN-2.Connect", report.title, u"TARN-2.Connect"});
  // The same failure as the drying log's export: the file is named and the kind is "PDF".
  if (!withInfo) throw PdfFailure(fileName);
  WriteFile(fileName, *withInfo);
  return true;
}

EInOutError PdfFailure(const QString& fileName) {
  const std::string where = fileName.toStdString();
  return EInOutError("Cannot write file \"" + where + "\": PDF", TError(TFailure::IoError, where, "PDF"));
}

QStringList ExportImages(const QString& fileName, const QString& format, const TPreparedReport& report,
                         const TReportLayout& layout, const TPageProgress& progress) {
  QStringList written;
  for (int page = 0; page < layout.PageCount(); ++page) {
    const QString name = PageFileName(fileName, page);
    const QImage image = RenderPage(report, layout, page, kImageDpi);
    QByteArray bytes;
    // GIF goes through giflib. Other formats go through Qt's image writer, by the format's name.
    if (format == QLatin1String("gif")) {
      bytes = GifBytes(image, name);
    } else {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter encoder(&buffer, format.toLatin1());
      // Quality 90 matters only to formats that use it.
      encoder.setQuality(90);
      if (!encoder.write(image)) {
        const std::string where = name.toStdString(), why = encoder.errorString().toStdString();
        throw EInOutError("Cannot write file \"" + where + "\": " + why, TError(TFailure::IoError, where, why));
      }
    }
    WriteFile(name, std::string_view(bytes.constData(), size_t(bytes.size())));
    written << name;
    // Stopping returns an empty list, but pages already written stay on disk.
    if (progress && !progress(page + 1, layout.PageCount())) return {};
  }
  return written;
}

bool ExportText(const QString& fileName, bool html, const TPreparedReport& report, const TReportLayout& layout,
                const TPageProgress& progress) {
  bool stopped = false;
  // Wraps the caller's callback to remember whether it asked to stop. A missing callback never
  // stops. If stopped, the text is not written at all.
  const TPageProgress watch = [&](int done, int pages) {
    stopped = progress && !progress(done, pages);
    return !stopped;
  };
  const std::string text = html ? ReportHtml(report, layout, watch) : ReportText(report, layout, watch);
  if (stopped) return false;
  WriteFile(fileName, text);
  return true;
}

}  // namespace tarn2::report

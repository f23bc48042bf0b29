// The painted report: PDF as other programs read it, and page images.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "report/ReportPainter.h"
#include "support/PopplerTools.h"
#include "support/SampleReport.h"
#include "support/TestPlatform.h"

namespace tarn2::report {
namespace {

using test::SampleReport;

// The date speaks the report's language, whatever the user's locale: in the
// user's formats where they are of that language.
TEST(ReportDate, FollowsTheReportsLanguage) {
  // Each case pairs the user's default locale with the report's language, and each pattern checks
  // only the caption and the date up to the comma before the time. Russian always gives
  // dd.mm.yyyy. English under a Russian locale gives dd/dd/yyyy, and only an English user gets the
  // short form with one- or two-digit fields and a two-digit year.
  const struct {
    QLocale user;
    TLang lang;
    const char* date;  // the date line after its caption
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), ruRU, R"(^\( отчет создан \d\d\.\d\d\.\d{4}, )"},
      {QLocale(QLocale::Russian, QLocale::Russia), ruRU, R"(^\( отчет создан \d\d\.\d\d\.\d{4}, )"},
      {QLocale(QLocale::Russian, QLocale::Russia), enUS, R"(^\( report created on \d\d/\d\d/\d{4}, )"},
      {QLocale(QLocale::English, QLocale::UnitedStates), enUS, R"(^\( report created on \d{1,2}/\d{1,2}/\d\d, )"},
  };
  // QLocale::setDefault is process-wide, so the default is saved here and restored after the loop;
  // otherwise the last case's locale would leak into later tests.
  const QLocale before;
  for (const auto& c : cases) {
    QLocale::setDefault(c.user);
    // An empty store with no places is enough here: the date line depends only on the languages,
    // and both language arguments take the case's language.
    TReportDataSet data({}, {}, 0, c.lang, c.lang, 1, 0);
    const QString line = QString::fromStdU16String(PrepareReportNow(data).dateLine);
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.date)).match(line).hasMatch()) << line.toStdString();
  }
  QLocale::setDefault(before);
}

// A comment wider than its cell goes on over more lines of a taller row,
// whole: the PDF holds every word of it, and the rows after it still come.
TEST(ReportPdf, ACommentWiderThanItsCellPrintsWhole) {
  // Three records, each with its own value and its own time, so their rows differ in the printed
  // table.
  std::vector<TArchResult> store(3);
  for (size_t i = 0; i < store.size(); ++i) {
    store[i].data.flags = 1 << 3;
    store[i].data.data = int16_t(100 + i);
    store[i].data.datetime = 800000000 + uint32_t(i);
    std::memcpy(store[i].data.MatName.data(), "Oak", 3);
  }
  // Only the middle record has a comment, and it has two quoted parts, so any row after it would
  // be lost if wrapping broke the layout.
  store[1].Comment = u"'Комментарий 1: стяжка у окна' 'вторая строка'";
  const std::vector<size_t> places = {0, 1, 2};
  TReportDetails details;
  details.Comments = true;
  TReportDataSet data(store, places, 0, ruRU, ruRU, 1, 3);
  // commentLines is keyed by record position. More than one line for position 1 shows that the
  // comment was wrapped, not cut.
  const TPreparedReport r = PrepareReportNow(data, {&details, nullptr});
  ASSERT_EQ(r.commentLines.count(1), 1u);
  EXPECT_GT(r.commentLines.at(1).size(), 1u);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("comments.pdf"));
  ASSERT_TRUE(ExportPdf(pdf, r, LayoutOf(r)));
  // pdftotext writes its text to standard output when given "-", so the PDF is read the way
  // another program would read it.
  const QString text = tarn2::test::PopplerOutput("pdftotext", {pdf, QStringLiteral("-")});
  for (const char* word : {"Комментарий", "стяжка", "окна", "вторая", "строка"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
  // An ellipsis anywhere would mean some comment text was shortened instead of wrapped.
  EXPECT_FALSE(text.contains(QStringLiteral("…")));
}

TEST(ReportPdf, OtherProgramsReadItsPagesTextsAndAuthor) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  const TPreparedReport r = SampleReport(60);
  const TReportLayout layout(60);
  ASSERT_TRUE(ExportPdf(pdf, r, layout));
  const QString info = tarn2::test::PopplerOutput("pdfinfo", {pdf});
  // The field helper uses a multiline regex to pick the value after "Name:" on its own line of
  // pdfinfo output, or returns an empty string when that line is absent.
  const auto field = [&](const char* name) {
    const QRegularExpressionMatch m =
        QRegularExpression(QLatin1String("(?m)^") + QLatin1String(name) + QLatin1String(":\\s+(.*)$")).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
  };
  EXPECT_EQ(field("Pages"), QStringLiteral("2")) << info.toStdString();
  // pdfinfo names the page size in parentheses, so "(A4)" confirms the paper format independently
  // of any dimensions in points.
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  EXPECT_EQ(field("Author"), QStringLiteral("TARN-2.Connect"));
  const QString text = tarn2::test::PopplerOutput("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  for (const QString& expected :
       {QStringLiteral("Измеренные значения влажности"), QStringLiteral("( отчет создан 13.12.2026, 10:15:00)"),
        QStringLiteral("Влажность, %")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
  // The footers; text extraction may drop the blanks around the slash.
  QString compact = text;
  // All blanks are removed so that "1 / 2" and "1/2" both match the footer check.
  compact.remove(u' ');
  EXPECT_TRUE(compact.contains(QStringLiteral("1/2")) && compact.contains(QStringLiteral("2/2")));
  // Every record's cells, in order, one line each.
  int at = 0;
  // The search for each row's third cell starts where the previous row's cell was found, so the
  // rows must appear in order. With -layout each record stays on one line, and that line is cut at
  // the next newline and must also hold the fifth cell and the probe name.
  for (const auto& row : r.rows) {
    const QString number = QString::fromStdU16String(row[2]);
    const int found = text.indexOf(number, at);
    ASSERT_GE(found, 0) << number.toStdString();
    const QString line = text.mid(found, text.indexOf(u'\n', found) - found);
    EXPECT_TRUE(line.contains(QString::fromStdU16String(row[4])) && line.contains(QStringLiteral("Зондовый")))
        << line.toStdString();
    at = found;
  }
  // A stopped export writes nothing.
  const QString stopped = dir.filePath(QStringLiteral("stopped.pdf"));
  // A progress callback that returns false stops the export. ExportPdf then returns false, and no
  // file, not even a partial one, may remain at the path.
  EXPECT_FALSE(ExportPdf(stopped, r, layout, [](int, int) { return false; }));
  EXPECT_FALSE(QFile::exists(stopped));
}

TEST(ReportImages, OneFilePerPageOfA4Proportions) {
  QTemporaryDir dir;
  const TPreparedReport r = SampleReport(60);
  const TReportLayout layout(60);
  for (const QString& format : {QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("gif")}) {
    SCOPED_TRACE(format.toStdString());
    // ExportImages takes one base name and puts the page number before the extension, so
    // "page.bmp" becomes page.1.bmp and page.2.bmp for this two-page report.
    const QStringList files = ExportImages(dir.filePath(QStringLiteral("page.") + format), format, r, layout);
    ASSERT_EQ(files, (QStringList{dir.filePath(QStringLiteral("page.1.") + format),
                                  dir.filePath(QStringLiteral("page.2.") + format)}));
    for (const QString& f : files) {
      const QImage image(f);
      ASSERT_FALSE(image.isNull()) << f.toStdString();
      // A4 is 297 by 210 mm, a ratio of about 1.414, and a 0.01 tolerance allows for rounding to
      // whole pixels.
      EXPECT_NEAR(double(image.height()) / image.width(), 297.0 / 210.0, 0.01);
      // Black frames and text on white.
      EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    }
  }
}

// The texts a column takes fit it with a millimetre to spare on each side:
// five-digit numbers, material names of 25 letters, every column title.
TEST(ReportColumns, HoldTheirWidestTexts) {
  // Measured on a device of 72 dots per inch: one dot a point.
  QImage points(1, 1, QImage::Format_RGB32);
  // 72 dots per inch is 72 / 0.0254 ≈ 2834.6 dots per metre, rounded to 2835, so one dot is one
  // point and widths can be converted to mm exactly.
  points.setDotsPerMeterX(qRound(72 / 0.0254));
  points.setDotsPerMeterY(qRound(72 / 0.0254));
  // Widths are measured in points and multiplied by 25.4 / 72, so a text 72 points wide measures
  // 25.4 mm.
  const auto widthMm = [&](const QString& text, bool bold) {
    return QFontMetricsF(ReportFont(geometry::kCellPoints, bold), &points).horizontalAdvance(text) * 25.4 / 72.0;
  };
  const struct {
    int column;
    QString text;
    bool bold;
  } cases[] = {
      {0, QStringLiteral("31.12.2026"), false},
      {1, QStringLiteral("23:59"), false},
      {2, QStringLiteral("65535"), false},
      {3, QStringLiteral("Ячеистый бетон (p=1000)ЩЩ"), false},
      {3, QStringLiteral("Керамзитобетон ЖЖЖЖ М-150"), false},
      {3, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), false},
      {4, QStringLiteral("Влажность, %"), true},
      {5, QStringLiteral("Volumetric"), false},
      {5, QStringLiteral("Встроенный"), false},
      {6, QStringLiteral("Измерений"), true},
      {0, QStringLiteral("Дата"), true},
      {1, QStringLiteral("Время"), true},
      {4, QStringLiteral("Humidity, %"), true},
      {5, QStringLiteral("Датчик"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The 2.0 added here is one millimetre of margin on each side, and each text must fit both the
    // plain and the comment layouts.
    EXPECT_LE(widthMm(c.text, c.bold) + 2.0, geometry::kColumnWidths[size_t(c.column)]);
    // With the comments column they keep their room.
    EXPECT_LE(widthMm(c.text, c.bold) + 2.0, geometry::kCommentColumnWidths[size_t(c.column)]);
  }
  // These indexes refer to the summary table's own columns; column 4 has no case here.
  const struct {
    int column;
    QString text;
    bool bold;
  } summary[] = {
      {0, QStringLiteral("Ячеистый бетон (p=1000)ЩЩ"), false},
      {1, QStringLiteral("Результатов"), true},
      {2, QStringLiteral("В пределах"), true},
      {3, QStringLiteral("65535"), false},
      {5, QStringLiteral("-12.25 – 120.75"), false},
  };
  for (const auto& c : summary) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_LE(widthMm(c.text, c.bold) + 2.0, geometry::kSummaryWidths[size_t(c.column)]);
  }
}

// A report with every addition: its details under the title, the comments
// column and the goal summary at the end, as other programs read the PDF.
TEST(ReportPdf, DetailsCommentsAndSummaryAreOnTheirPages) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
  TPreparedReport r = SampleReport(60);
  r.details = {u"Объект: Склад №2", u"Примечания: после прогрева"};
  r.commentTitle = u"Комментарий";
  // Sixty comments with only the last one filled: the comment column is laid out on every page,
  // but its one text falls on page 2.
  for (int i = 0; i < 60; ++i) r.comments.push_back(i == 59 ? u"последний" : u"");
  r.summary.emplace();
  r.summary->title = u"Итоги по целям сушки";
  r.summary->titles = {u"Материал", u"Результатов", u"В пределах", u"Ниже", u"Выше", u"Диапазон"};
  r.summary->rows = {{u"Сосна & <ель>", u"60", u"50", u"4", u"6", u"8 – 12"}};
  const TReportLayout layout = LayoutOf(r);
  ASSERT_TRUE(ExportPdf(pdf, r, layout));
  // -f and -l restrict pdftotext to a single page, so each page's content can be checked
  // separately.
  const auto page = [&](int n) {
    return tarn2::test::PopplerOutput(
        "pdftotext", {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                      QString::number(n), pdf, QStringLiteral("-")});
  };
  // Details must appear only on the first page under the title, and the summary only on the last
  // page after the rows.
  ASSERT_EQ(layout.PageCount(), 2);
  const QString first = page(1), last = page(2);
  EXPECT_TRUE(first.contains(QStringLiteral("Объект: Склад №2")) && first.contains(QStringLiteral("Комментарий")))
      << first.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("Итоги")));
  for (const QString& expected : {QStringLiteral("последний"), QStringLiteral("Итоги по целям сушки"),
                                  QStringLiteral("В пределах"), QStringLiteral("8 – 12")})
    EXPECT_TRUE(last.contains(expected)) << expected.toStdString() << "\n" << last.toStdString();
  EXPECT_FALSE(last.contains(QStringLiteral("Объект")));
}

// Every kind of report file is made as any new file: with the permissions
// the umask leaves, GIF pages too.
TEST(ReportFiles, NewFilesFollowTheUmask) {
  if (!tarn2::test::FilesHaveModeBits()) GTEST_SKIP() << "no mode bits on this system";
  QTemporaryDir dir;
  const TPreparedReport r = SampleReport(3);
  const TReportLayout layout(3);
  const struct {
    const char* format;
    const char* written;
  } cases[] = {{"pdf", "r.pdf"},   {"txt", "r.txt"},     {"html", "r.html"},
               {"bmp", "r.1.bmp"}, {"jpeg", "r.1.jpeg"}, {"gif", "r.1.gif"}};
  // The expected mode is 0666 & ~mask: umask 022 gives 0644, 002 gives 0664 and 077 gives 0600.
  // The previous umask is restored after each mask.
  for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
    const mode_t before = ::umask(mask);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.format) + ", umask " + std::to_string(mask));
      const QString format = QString::fromLatin1(c.format);
      const QString out = dir.filePath(QStringLiteral("r.") + format);
      // The earlier output is removed first, because a file that already exists keeps its mode and
      // the check would then not test creation under this mask.
      QFile::remove(dir.filePath(QString::fromLatin1(c.written)));
      // The writer is chosen by format. An image export counts as successful when it returns at
      // least one file, and its first page is the file that is checked.
      const bool ok = format == QLatin1String("pdf")    ? ExportPdf(out, r, layout)
                      : format == QLatin1String("txt")  ? ExportText(out, false, r, layout)
                      : format == QLatin1String("html") ? ExportText(out, true, r, layout)
                                                        : !ExportImages(out, format, r, layout).isEmpty();
      ASSERT_TRUE(ok);
      struct stat st {};
      ASSERT_EQ(::stat(dir.filePath(QString::fromLatin1(c.written)).toLocal8Bit().constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
    ::umask(before);
  }
}

// Whatever asks for a report (the preview's export, tarn2ctl), a pipe or a
// device in the place of its file is never replaced by a regular file; the
// failure names the file that could not be written, the second page's too.
TEST(ReportFiles, NoWriterReplacesWhatIsNoRegularFile) {
  QTemporaryDir dir;
  const TPreparedReport r = SampleReport(60);
  const TReportLayout layout(60);
  // The first image pages stay regular, so the image exports write page 1 and then meet the pipe
  // at page 2. On file systems without FIFOs the test is skipped.
  const QStringList pipes = {dir.filePath(QStringLiteral("pipe.out")), dir.filePath(QStringLiteral("page.2.bmp")),
                             dir.filePath(QStringLiteral("page.2.gif"))};
  for (const QString& p : pipes)
    if (!tarn2::test::MakeFifo(TextPath(p.toStdString()))) GTEST_SKIP() << "no named pipes in this file system";
  const QString& pipe = pipes[0];
  const auto images = [&](const char* format) {
    const QString f = QString::fromLatin1(format);
    ExportImages(dir.filePath(QStringLiteral("page.") + f), f, r, layout);
  };
  struct Case {
    const char* name;
    std::function<void()> write;
    QString failed;
  } cases[] = {
      {"pdf", [&] { ExportPdf(pipe, r, layout); }, pipe},
      {"text", [&] { ExportText(pipe, false, r, layout); }, pipe},
      {"html", [&] { ExportText(pipe, true, r, layout); }, pipe},
      {"second page, bmp", [&] { images("bmp"); }, pipes[1]},
      {"second page, gif", [&] { images("gif"); }, pipes[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each writer must throw EInOutError of kind NotAFile that names the pipe. A writer that
    // returns normally is recorded as a failure, and any other exception ends the test.
    try {
      c.write();
      ADD_FAILURE() << "written";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Error.Kind, TFailure::NotAFile);
      EXPECT_EQ(QString::fromStdString(e.Error.Where), c.failed);
    }
    // After every case, each pipe path must still be something other than a regular file.
    for (const QString& p : pipes) EXPECT_FALSE(QFileInfo(p).isFile()) << p.toStdString();
  }
}

}  // namespace
}  // namespace tarn2::report

// The painted report: PDF as other programs read it, and page images.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include <sys/stat.h>

#include "base/Utf.h"
#include "report/ReportPainter.h"
#include "support/SampleReport.h"

namespace tarn2::report {
namespace {

using test::SampleReport;

QString Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportPdf, OtherProgramsReadItsPagesTextsAndAuthor) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  const TPreparedReport r = SampleReport(60);
  const TReportLayout layout(60);
  QString why;
  ASSERT_TRUE(ExportPdf(pdf, r, layout, {}, &why)) << why.toStdString();
  const QString info = Output(QStringLiteral("pdfinfo"), {pdf});
  const auto field = [&](const char* name) {
    const QRegularExpressionMatch m =
        QRegularExpression(QLatin1String("(?m)^") + QLatin1String(name) + QLatin1String(":\\s+(.*)$")).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
  };
  EXPECT_EQ(field("Pages"), QStringLiteral("2")) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  EXPECT_EQ(field("Author"), QStringLiteral("TARN-2.Connect"));
  const QString text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  for (const QString& expected :
       {QStringLiteral("Измеренные значения влажности"), QStringLiteral("( отчет создан 13.12.2026, 10:15:00)"),
        QStringLiteral("Влажность, %")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
  // The footers; text extraction may drop the blanks around the slash.
  QString compact = text;
  compact.remove(u' ');
  EXPECT_TRUE(compact.contains(QStringLiteral("1/2")) && compact.contains(QStringLiteral("2/2")));
  // Every record's cells, in order, one line each.
  int at = 0;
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
  EXPECT_FALSE(ExportPdf(
      stopped, r, layout, [](int, int) { return false; }, &why));
  EXPECT_TRUE(why.isEmpty());
  EXPECT_FALSE(QFile::exists(stopped));
}

TEST(ReportImages, OneFilePerPageOfA4Proportions) {
  QTemporaryDir dir;
  const TPreparedReport r = SampleReport(60);
  const TReportLayout layout(60);
  for (const QString& format : {QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("gif")}) {
    SCOPED_TRACE(format.toStdString());
    QString why;
    const QStringList files = ExportImages(dir.filePath(QStringLiteral("page.") + format), format, r, layout, {}, &why);
    ASSERT_EQ(files, (QStringList{dir.filePath(QStringLiteral("page.1.") + format),
                                  dir.filePath(QStringLiteral("page.2.") + format)}))
        << why.toStdString();
    for (const QString& f : files) {
      const QImage image(f);
      ASSERT_FALSE(image.isNull()) << f.toStdString();
      EXPECT_NEAR(double(image.height()) / image.width(), 297.0 / 210.0, 0.01);
      // Black frames and text on white.
      EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    }
  }
}

// Whatever asks for a report (the preview's export, tarn2ctl), a pipe or a
// device in the place of its file is never replaced by a regular file.
TEST(ReportFiles, NoWriterReplacesWhatIsNoRegularFile) {
  QTemporaryDir dir;
  const TPreparedReport r = SampleReport(60);
  const TReportLayout layout(60);
  const QStringList pipes = {dir.filePath(QStringLiteral("pipe.out")), dir.filePath(QStringLiteral("page.2.bmp")),
                             dir.filePath(QStringLiteral("page.2.gif"))};
  for (const QString& p : pipes) ASSERT_EQ(::mkfifo(p.toLocal8Bit().constData(), 0644), 0);
  const QString& pipe = pipes[0];
  const auto images = [&](const char* format, QString* why) {
    const QString f = QString::fromLatin1(format);
    return !ExportImages(dir.filePath(QStringLiteral("page.") + f), f, r, layout, {}, why).isEmpty();
  };
  struct Case {
    const char* name;
    std::function<bool(QString*)> write;
  } cases[] = {
      {"pdf", [&](QString* why) { return ExportPdf(pipe, r, layout, {}, why); }},
      {"text", [&](QString* why) { return ExportText(pipe, false, r, layout, {}, why); }},
      {"html", [&](QString* why) { return ExportText(pipe, true, r, layout, {}, why); }},
      {"second page, bmp", [&](QString* why) { return images("bmp", why); }},
      {"second page, gif", [&](QString* why) { return images("gif", why); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    EXPECT_FALSE(c.write(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("not a regular file"))) << why.toStdString();
    for (const QString& p : pipes) EXPECT_FALSE(QFileInfo(p).isFile()) << p.toStdString();
  }
}

}  // namespace
}  // namespace tarn2::report

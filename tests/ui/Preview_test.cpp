// The preview window: pages, zoom, find, export and printing; the HTML
// export read back by an XML parser.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "base/Utf.h"
#include "printout/ReportExport.h"
#include "support/SampleReport.h"
#include "support/ScriptedDialogs.h"
#include "support/PopplerTools.h"
#include "ui/ReportPreview.h"

namespace tarn2::report {
namespace {

// 200 records: 47 + 51 + 51 + 51, four full pages.
TPreparedReport Made(int rows = 200) { return test::SampleReport(rows); }

// Each test gets a shown preview of the 200-record sample in Russian. Errors go to the scripted
// dialogs, and files go to a temporary directory.
class Preview : public ::testing::Test {
 protected:
  TScriptedDialogs dialogs;
  QTemporaryDir dir;
  // Declared after dialogs, so the reference the preview takes is to an already constructed
  // object. The preview is deleted in TearDown.
  TReportPreview* preview = new TReportPreview(Made(), dialogs, ruRU);
  void SetUp() override {
    preview->show();
    // Lets the window finish showing before a test reads its state.
    QCoreApplication::processEvents();
  }
  void TearDown() override { delete preview; }
  QSpinBox* PageBox() { return preview->findChild<QSpinBox*>(QStringLiteral("PreviewPage")); }
};

TEST_F(Preview, OpensAtTheFirstPageAtFullSizeAndMovesBetweenPages) {
  ASSERT_EQ(preview->Layout().PageCount(), 4);
  EXPECT_EQ(preview->CurrentPage(), 0);
  EXPECT_DOUBLE_EQ(preview->Zoom(), 1.0);
  // The page box counts from 1 while CurrentPage counts from 0.
  EXPECT_EQ(PageBox()->value(), 1);
  preview->GoToPage(2);
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_EQ(PageBox()->value(), 3);
  preview->SetZoom(2.0);
  EXPECT_EQ(preview->CurrentPage(), 2) << "a zoom keeps the page";
  PageBox()->setValue(4);
  EXPECT_EQ(preview->CurrentPage(), 3);
  // Out-of-range page numbers are clamped: 99 goes to the last page and -1 to the first.
  preview->GoToPage(99);
  EXPECT_EQ(preview->CurrentPage(), 3);
  preview->SetZoom(0.5);
  preview->GoToPage(-1);
  EXPECT_EQ(preview->CurrentPage(), 0);
}

// Record numbers start at 1000, so 1150 is record 150. Pages of 47, 51, 51 and 51 records start at
// records 0, 47, 98 and 149, which puts it on page index 3.
TEST_F(Preview, FindGoesToTheNextMatchAndSaysWhenThereIsNone) {
  EXPECT_TRUE(preview->Find(QStringLiteral("1150")));  // record 150: the fourth page
  EXPECT_EQ(preview->CurrentPage(), 3);
  EXPECT_TRUE(preview->Find(QStringLiteral("1010")));  // from there on, round to the first page
  EXPECT_EQ(preview->CurrentPage(), 0);
  EXPECT_FALSE(preview->Find(QStringLiteral("нет такого")));
  EXPECT_EQ(preview->statusBar()->currentMessage(), QStringLiteral("Текст не найден: нет такого"));
}

TEST_F(Preview, SpeaksTheLanguageItIsGiven) {
  EXPECT_EQ(preview->windowTitle(), QStringLiteral("Предварительный просмотр"));
  preview->SetLanguage(enUS);
  EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview"));
  EXPECT_EQ(preview->findChild<QAction*>(QStringLiteral("Exportpdf"))->text(), QStringLiteral("PDF document"));
}

// Failed exports are reported through the dialogs object, one error per failure, and leave no file
// behind.
TEST_F(Preview, ExportWritesOrSaysWhyNot) {
  const QString txt = dir.filePath(QStringLiteral("r.txt"));
  preview->Export(TReportPreview::TFormat::Text, txt);
  EXPECT_GT(QFile(txt).size(), 0);
  EXPECT_TRUE(dialogs.Errors().isEmpty());
  const QString missing = dir.filePath(QStringLiteral("no/such/r.pdf"));
  preview->Export(TReportPreview::TFormat::Pdf, missing);
  EXPECT_FALSE(QFile::exists(missing));
  // The missing directory makes the PDF export fail.
  ASSERT_EQ(dialogs.Errors().size(), 1);
  // What failed, then why, in the window's language.
  EXPECT_EQ(dialogs.Errors().front(),
            QStringLiteral("Не удалось записать отчет: ") + missing + QStringLiteral(": Файл не найден."));
}

// Printing paints the same pages on the printer.
TEST_F(Preview, PrintsEveryPage) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
  // Full-page mode paints relative to the paper edge rather than the printable margins.
  printer.setFullPage(true);
  preview->PrintOn(printer);
  // pdfinfo reads the written file back; four report pages must give four PDF pages.
  EXPECT_TRUE(tarn2::test::PopplerOutput("pdfinfo", {printer.outputFileName()})
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+4"))));
  // Pages 2 to 3 as the print dialog names them.
  printer.setOutputFileName(dir.filePath(QStringLiteral("some.pdf")));
  // A 1-based range of 2 to 3 must print exactly two pages.
  printer.setFromTo(2, 3);
  preview->PrintOn(printer);
  EXPECT_TRUE(tarn2::test::PopplerOutput("pdfinfo", {printer.outputFileName()})
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
}

// The HTML is well formed, and its pages hold the cells in order, escaped.
TEST(ReportHtmlParsed, HoldsEveryCellInOrder) {
  // The 60-record sample is expected to give two pages: 47 records on the first and 13 on the
  // second.
  const TPreparedReport r = Made(60);
  const std::string html = ReportHtml(r, TReportLayout(60));
  // Parsing starts at the html element, so anything written before it is not fed to the XML
  // reader.
  QXmlStreamReader xml(QByteArray::fromStdString(html.substr(html.find("<html"))));
  QStringList texts;
  int pages = 0;
  while (!xml.atEnd()) {
    // Only div start elements matter. Page divs are counted, and every other div contributes its
    // text as one cell.
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("div")) continue;
    if (xml.attributes().value(QLatin1String("class")) == QLatin1String("page")) {
      ++pages;
      continue;
    }
    texts << xml.readElementText();
  }
  // Any malformed markup, including unescaped characters, stops the reader with an error here.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(pages, 2);
  const int first = int(texts.indexOf(QStringLiteral("1000")));
  ASSERT_GE(first, 0);
  // The cell after record 1000 must read back with its ampersand and angle brackets intact, which
  // requires them to be escaped in the HTML.
  EXPECT_EQ(texts[first + 1], QStringLiteral("Сосна & <ель>"));
  EXPECT_TRUE(texts.contains(QStringLiteral("1059")));
  // The last page carries a "2 / 2" page footer.
  EXPECT_TRUE(texts.contains(QStringLiteral("2 / 2")));
}

}  // namespace
}  // namespace tarn2::report

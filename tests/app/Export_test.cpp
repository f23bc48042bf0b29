// File -> Export: the shown table as CSV in the separators of the user's
// locale, or the filtered results as a workbook that a spreadsheet reader
// opens.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QPushButton>

#include "AnalysisWindow.h"
#include "archive/ResultExport.h"
#include "base/AtomicFile.h"
#include "support/TestPlatform.h"

namespace tarn2::test {
namespace {

class Export : public ::testing::Test, public TAnalysisWindow {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { QLocale::setDefault(QLocale(QLocale::C)); }
  QString Dir() { return w.env.documents.path(); }
  QByteArray Read(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

struct TLocaleCase {
  QLocale locale;
  char separator, decimal;
};

// The bytes are the core's CSV of the shown rows, in the locale's style,
// behind a BOM.
TEST_F(Export, CsvOfTheShownRowsInTheLocalesStyle) {
  const TLocaleCase cases[] = {
      {QLocale(QLocale::Russian, QLocale::Russia), ';', ','},
      {QLocale(QLocale::English, QLocale::UnitedStates), ',', '.'},
      {QLocale(QLocale::German, QLocale::Germany), ';', ','},
  };
  SetMaterial("Pine");
  for (const TLocaleCase& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    QLocale::setDefault(c.locale);
    const QString name = Dir() + QStringLiteral("/out-") + c.locale.name() + QStringLiteral(".csv");
    w.env.dialogs.File(name);
    w.Action("ActionExport")->trigger();
    const std::vector<size_t> rows = Expected({0, "Pine"});
    const QByteArray bytes = Read(name);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.toStdString(), ExportCsv(Store(), rows, TCsvStyle{c.separator, c.decimal, true, true}, ruRU));
    EXPECT_EQ(bytes.count("\r\n"), qsizetype(rows.size() + 1));
    EXPECT_EQ(w.Status(), QStringLiteral("Экспортировано результатов: %1").arg(rows.size()));
  }
  EXPECT_TRUE(w.env.dialogs.Errors().isEmpty());
}

// Without a suffix the chosen type is CSV; the graduation tab exports its own rows.
TEST_F(Export, GraduationTabAndMissingSuffix) {
  QLocale::setDefault(QLocale(QLocale::English));
  w.TabControlTable()->setCurrentIndex(1);
  SetSensor(2);
  w.env.dialogs.File(Dir() + QStringLiteral("/grad"));
  w.Action("ActionExport")->trigger();
  EXPECT_EQ(Read(Dir() + QStringLiteral("/grad.csv")).toStdString(),
            ExportCsv(Store(), Expected({1, nullptr, 2}), TCsvStyle{',', '.', true, true}, ruRU));
  // The next export dialog opens in that folder.
  w.env.dialogs.Cancel();
  w.Action("ActionExport")->trigger();
  EXPECT_EQ(w.env.dialogs.Calls().back().folder, Dir());
}

// A comment that a spreadsheet would take for a formula is written as text.
TEST_F(Export, CsvGuardsFormulas) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  const size_t place = Expected({0, nullptr}).front();
  Link().Store().SetComment(place, u"=HYPERLINK(\"http://x\";1)");
  const QString name = Dir() + QStringLiteral("/guarded.csv");
  w.env.dialogs.File(name);
  w.Action("ActionExport")->trigger();
  const std::string bytes = Read(name).toStdString();
  EXPECT_NE(bytes.find(";\"'=HYPERLINK(\"\"http://x\"\";1)\"\r\n"), std::string::npos) << bytes.substr(0, 300);
  EXPECT_EQ(bytes.find(";=HYPERLINK"), std::string::npos);
}

// The workbook: one sheet per kind with the filtered results, numbers and
// dates as such; read back by openpyxl.
TEST_F(Export, WorkbookReadsBack) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no python3";
  SetSensor(1);
  const QString name = Dir() + QStringLiteral("/book.xlsx");
  w.env.dialogs.File(name);
  w.Action("ActionExport")->trigger();
  ASSERT_TRUE(w.env.dialogs.Errors().isEmpty()) << w.env.dialogs.Errors().join(QLatin1Char('|')).toStdString();
  const std::string out = test::OutputOf(
      {"/usr/bin/python3", "-c",
       "import openpyxl,sys,datetime\n"
       "b=openpyxl.load_workbook(sys.argv[1])\n"
       "for s in b.worksheets:\n"
       "  rows=list(s.iter_rows(min_row=2,values_only=True))\n"
       "  nums=sum(isinstance(c,(int,float)) for r in rows for c in r)\n"
       "  dates=sum(isinstance(c,datetime.datetime) for r in rows for c in r)\n"
       "  print(len(rows),dates,nums>0)\n",
       test::HostPath(TextPath(name.toStdString()))});
  if (out.find("No module named") != std::string::npos) GTEST_SKIP() << "no openpyxl";
  const size_t moisture = Expected({0, nullptr, 1}).size(), grad = Expected({1, nullptr, 1}).size();
  EXPECT_EQ(QString::fromStdString(out),
            QStringLiteral("%1 %1 True\n%2 %2 True\n").arg(moisture).arg(grad));
  EXPECT_EQ(w.Status(), QStringLiteral("Экспортировано результатов: %1").arg(moisture + grad));
}

TEST_F(Export, ErrorsAreShownInTheUsersLanguage) {
  Child<QAction>(f(), "smEN")->trigger();
  for (const char* suffix : {"csv", "xlsx"}) {
    SCOPED_TRACE(suffix);
    const QString name = Dir() + QStringLiteral("/no/such/folder/out.") + QString::fromLatin1(suffix);
    w.env.dialogs.File(name);
    w.Action("ActionExport")->trigger();
    ASSERT_FALSE(w.env.dialogs.Errors().isEmpty());
    // The file in the headline, the reason under it.
    EXPECT_EQ(w.env.dialogs.Errors().back(),
              QStringLiteral("Cannot write the file: ") + name + QStringLiteral("\n\nThe file does not exist."));
  }
  EXPECT_EQ(w.env.dialogs.Errors().size(), 2);
  // An existing file is replaced only after a Yes.
  const QString name = Dir() + QStringLiteral("/keep.csv");
  QFile keep(name);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("old");
  keep.close();
  w.env.dialogs.File(name).No();
  w.Action("ActionExport")->trigger();
  EXPECT_EQ(Read(name), QByteArray("old"));
  // Nothing held: nothing to export, no dialog.
  w.Action("ActionCloseFile")->trigger();
  const qsizetype calls = w.env.dialogs.Calls().size();
  w.Action("ActionExport")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Nothing to export"));
  EXPECT_EQ(w.env.dialogs.Calls().size(), calls);
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty());
}

}  // namespace
}  // namespace tarn2::test

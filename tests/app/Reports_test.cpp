// The two report commands over the result table: which rows a report takes,
// the question for a block, nothing to print, and the texts of its pages.
#include <gtest/gtest.h>

#include <QTabBar>

#include "FakeMeters.h"
#include "device/Tarn2Base.h"
#include "ui/ReportPreview.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

const QString kBlock = QStringLiteral("Сформировать отчет по выделенному блоку? (\"Нет\" - по всему архиву)");

class Reports : public ::testing::Test {
 protected:
  TMeterWindow w;
  TMainForm& f() { return *w.form; }
  void Start(std::vector<int> kinds = {0, 0, 1}) {
    w.meters.Add("ttyACM0", 0x0805, MakeResults(6, std::move(kinds)));
    w.Start();
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  }
  void Select(int top, int bottom) { w.BasicGrid()->SetSelection({0, top, w.BasicGrid()->ColCount() - 1, bottom}); }
  const report::TPreparedReport* Made() {
    const auto* p = FormAccess::ReportPreview(f());
    return p ? &p->Report() : nullptr;
  }
  // The first cell of each row the report holds.
  QStringList Numbers() {
    QStringList out;
    for (const auto& row : Made()->rows) out << QString::fromStdU16String(row[2]);
    return out;
  }
  QString Cell(int col, int row) { return QString::fromStdU16String(w.BasicGrid()->Cell(col, row)); }
};

struct TCommandCase {
  const char* name;
  const char* action;
  int top, bottom;
  int answer;  // -1 none asked, 0 No, 1 Yes, 2 closed with Escape
  int first, count;
};

class ReportCommands : public Reports, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(ReportCommands, TakeTheRowsTheyShould) {
  const TCommandCase& c = GetParam();
  Start();
  Select(c.top, c.bottom);
  if (c.answer == 1) w.env.dialogs.Yes();
  if (c.answer == 0) w.env.dialogs.No();
  if (c.answer == 2) w.env.dialogs.Closed();
  w.Action(c.action)->trigger();
  EXPECT_EQ(w.env.dialogs.Questions(), c.answer < 0 ? QStringList() : QStringList{kBlock});
  ASSERT_NE(Made(), nullptr);
  QStringList rows;
  for (int r = c.first; r < c.first + c.count; ++r) rows << Cell(2, r);
  EXPECT_EQ(Numbers(), rows);
  EXPECT_EQ(Made()->title, u"Измеренные значения влажности");
  for (int col = 0; col < 7; ++col) EXPECT_EQ(QString::fromStdU16String(Made()->titles[size_t(col)]), Cell(col, 0));
  EXPECT_TRUE(FormAccess::ReportPreview(f())->isVisible());
}

const TCommandCase kCommands[] = {
    {"one_row_prints_the_table", "ActionReport", 2, 2, -1, 1, 4},
    {"block_yes_prints_the_block", "ActionReport", 2, 3, 1, 2, 2},
    {"block_no_prints_the_table", "ActionReport", 2, 3, 0, 1, 4},
    {"block_escape_prints_the_block", "ActionReport", 2, 3, 2, 2, 2},
    {"selected_report_of_one_row", "ActionReportSel", 3, 3, -1, 3, 1},
    {"selected_report_of_a_block", "ActionReportSel", 1, 4, -1, 1, 4},
};
INSTANTIATE_TEST_SUITE_P(Reports, ReportCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reports, NothingToPrintWithoutResults) {
  w.Start();
  w.Action("ActionReport")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Нечего печатать"));
  EXPECT_EQ(Made(), nullptr);
}

// 65,536 merged results are something to print, though the meter's 16-bit
// count of them reads 0.
TEST_F(Reports, AFullMergedArchiveIsSomethingToPrint) {
  Start();
  const std::shared_ptr<ITarn2> link = FormAccess::DeviceLink(f());
  link->Store() = std::vector<TArchResult>(65536, link->Store()[0]);
  ASSERT_EQ(link->GetResultCount(), 0);
  Select(1, 1);
  w.Action("ActionReportSel")->trigger();
  EXPECT_NE(w.Status(), QStringLiteral("Нечего печатать"));
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->rows.size(), 1u);
}

// Only graduation results: the moisture table has its header alone, and the
// report its title, header and footer on one page.
TEST_F(Reports, NoMoistureResultsGiveAnEmptyPage) {
  Start({1});
  w.Action("ActionReport")->trigger();
  ASSERT_NE(Made(), nullptr);
  EXPECT_TRUE(Made()->rows.empty());
  EXPECT_EQ(FormAccess::ReportPreview(f())->Layout().PageCount(), 1);
}

// A table without moisture results: the selected report has no rows to
// print (row 0 is the title row), the whole report an empty page.
TEST_F(Reports, SelectedReportOfAnEmptyTablePrintsNothing) {
  Start({1});
  Select(0, 0);
  w.Action("ActionReportSel")->trigger();
  EXPECT_EQ(Made(), nullptr);
  EXPECT_EQ(w.Status(), QStringLiteral("Нечего печатать"));
}

// A language switch makes the table again: the report is wholly in the new
// language, column titles and sensor names too. The open preview follows
// the language.
TEST_F(Reports, LanguageSwitchGivesAReportInTheNewLanguage) {
  Start();
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Дата"));
  w.Action("smEN")->trigger();
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Date"));
  w.Action("ActionReport")->trigger();
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->title, u"Measured humidity values");
  EXPECT_TRUE(QString::fromStdU16String(Made()->dateLine).startsWith(QStringLiteral("( report created on ")));
  EXPECT_EQ(QString::fromStdU16String(Made()->titles[0]), QStringLiteral("Date"));
  for (const auto& row : Made()->rows) EXPECT_TRUE(row[5] == u"Sonde" || row[5] == u"Planar" || row[5] == u"Volumetric" || row[5] == u"Built-in");
  EXPECT_EQ(FormAccess::ReportPreview(f())->windowTitle(), QStringLiteral("Preview"));
  w.Action("smRU")->trigger();
  EXPECT_EQ(FormAccess::ReportPreview(f())->windowTitle(), QStringLiteral("Предварительный просмотр"));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tarn2::test

// The two report commands over the result table: which rows a report takes,
// the question for a block, nothing to print, and the texts of its pages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

#include "FakeMeters.h"
#include "app/ReportDetailsDialog.h"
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
  QString DataFile(const char* name) { return w.env.DataFile(name); }
  // Goals for M0 and M2 in the data folder, read when the window starts.
  void WriteGoals() { ASSERT_TRUE(w.env.WriteDataFile("goals.csv", "material,min,max\nM0,0,5\nM2,,100\n")); }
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
  EXPECT_TRUE(w.Print(c.action));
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
    {"selected_report_of_one_row", "ActionReportSel", 3, 3, -1, 3, 1},
    {"selected_report_of_a_block", "ActionReportSel", 1, 4, -1, 1, 4},
};
INSTANTIATE_TEST_SUITE_P(Reports, ReportCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reports, NothingToPrintWithoutResults) {
  w.Start();
  EXPECT_FALSE(w.Print("ActionReport"));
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
  EXPECT_TRUE(w.Print("ActionReportSel"));
  EXPECT_NE(w.Status(), QStringLiteral("Нечего печатать"));
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->rows.size(), 1u);
}

// Only graduation results: the moisture table has its header alone, and the
// report its title, header and footer on one page.
TEST_F(Reports, NoMoistureResultsGiveAnEmptyPage) {
  Start({1});
  EXPECT_TRUE(w.Print("ActionReport"));
  ASSERT_NE(Made(), nullptr);
  EXPECT_TRUE(Made()->rows.empty());
  EXPECT_EQ(FormAccess::ReportPreview(f())->Layout().PageCount(), 1);
}

// A table without moisture results: the selected report has no rows to
// print (row 0 is the title row), the whole report an empty page.
TEST_F(Reports, SelectedReportOfAnEmptyTablePrintsNothing) {
  Start({1});
  Select(0, 0);
  EXPECT_FALSE(w.Print("ActionReportSel"));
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
  EXPECT_TRUE(w.Print("ActionReport",
                      [](TReportDetailsDialog& d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("Report details")); }));
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->title, u"Measured humidity values");
  EXPECT_TRUE(QString::fromStdU16String(Made()->dateLine).startsWith(QStringLiteral("( report created on ")));
  EXPECT_EQ(QString::fromStdU16String(Made()->titles[0]), QStringLiteral("Date"));
  for (const auto& row : Made()->rows)
    EXPECT_TRUE(row[5] == u"Sonde" || row[5] == u"Planar" || row[5] == u"Volumetric" || row[5] == u"Built-in");
  EXPECT_EQ(FormAccess::ReportPreview(f())->windowTitle(), QStringLiteral("Preview"));
  w.Action("smRU")->trigger();
  EXPECT_EQ(FormAccess::ReportPreview(f())->windowTitle(), QStringLiteral("Предварительный просмотр"));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(u'\n').toStdString();
}

template <class T>
T* Field(TReportDetailsDialog& d, const char* name) {
  T* field = d.findChild<T*>(QLatin1String(name));
  if (!field) ADD_FAILURE() << "no " << name;
  return field;
}

// The details given go on page 1 under the date line, in the order object,
// customer, operator, notes; they are kept in the data folder and offered
// by the next report. Cancel makes no report and keeps nothing.
TEST_F(Reports, DetailsArePrintedAndKeptForTheNextReport) {
  Start();
  ASSERT_TRUE(w.Print("ActionReport", [](TReportDetailsDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Сведения для отчета"));
    Field<QLineEdit>(d, "ReportObject")->setText(QStringLiteral("Дом 5, подвал"));
    Field<QLineEdit>(d, "ReportCustomer")->setText(QStringLiteral("  ООО \"Ромашка\"  "));
    Field<QLineEdit>(d, "ReportOperator")->setText(QStringLiteral("Иванов И. И."));
    Field<QPlainTextEdit>(d, "ReportNotes")->setPlainText(QStringLiteral("Стяжка 3 недели.\nОкна закрыты; x=1"));
  }));
  ASSERT_NE(Made(), nullptr);
  std::vector<std::u16string> want{u"Объект: Дом 5, подвал", u"Заказчик: ООО \"Ромашка\"", u"Исполнитель: Иванов И. И.",
                                   u"Примечания: Стяжка 3 недели.", u"Окна закрыты; x=1"};
  EXPECT_EQ(Made()->details, want);
  EXPECT_FALSE(Made()->commentTitle);
  EXPECT_TRUE(QFile::exists(DataFile("report.ini")));

  const report::TReportPreview* first = FormAccess::ReportPreview(f());
  const std::u16string firstTitle = Made()->title;
  ASSERT_TRUE(w.Print(
      "ActionReport",
      [](TReportDetailsDialog& d) {
        EXPECT_EQ(Field<QLineEdit>(d, "ReportObject")->text(), QStringLiteral("Дом 5, подвал"));
        EXPECT_EQ(Field<QPlainTextEdit>(d, "ReportNotes")->toPlainText(),
                  QStringLiteral("Стяжка 3 недели.\nОкна закрыты; x=1"));
        Field<QLineEdit>(d, "ReportObject")->setText(QStringLiteral("changed, then cancelled"));
      },
      false));
  EXPECT_EQ(FormAccess::ReportPreview(f()), first);
  EXPECT_EQ(Made()->title, firstTitle);
  EXPECT_EQ(LoadReportDetails(DataFile("report.ini").toStdU16String()).Object, u"Дом 5, подвал");

  // A new window offers them too.
  w.form.reset();
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_TRUE(w.Print("ActionReport", [](TReportDetailsDialog& d) {
    EXPECT_EQ(Field<QLineEdit>(d, "ReportOperator")->text(), QStringLiteral("Иванов И. И."));
  }));
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->details.size(), 5u);
}

// A comment wider than its cell goes on over more lines of the window's
// report, every letter of it, instead of ending in an ellipsis.
TEST_F(Reports, ALongCommentGoesOnOverSeveralLines) {
  Start();
  FormAccess::DeviceLink(f())->SetComment(0, 0, u"'Комментарий 1: стяжка у окна' 'вторая строка'");
  ASSERT_TRUE(w.Print("ActionReport", [](TReportDetailsDialog& d) {
    Field<QCheckBox>(d, "ReportComments")->setChecked(true);
  }));
  ASSERT_NE(Made(), nullptr);
  ASSERT_EQ(Made()->commentLines.size(), 1u);
  const auto& [record, lines] = *Made()->commentLines.begin();
  EXPECT_GT(lines.size(), 1u);
  const auto letters = [](std::u16string s) {
    std::erase(s, u' ');
    return s;
  };
  std::u16string printed;
  for (const std::u16string& line : lines) printed += line;
  EXPECT_EQ(letters(printed), letters(u"Комментарий 1: стяжка у окна / вторая строка"));
  EXPECT_EQ(Made()->comments[record], u"Комментарий 1: стяжка у окна / вторая строка");
  const report::TReportLayout layout = report::LayoutOf(*Made());
  const report::TPageBands page = layout.Page(layout.PageOfRecord(int64_t(record)));
  EXPECT_GT(report::TReportLayout::DataBand(page, int(int64_t(record) - page.firstRecord)).h,
            report::geometry::kDataBand);
}

// The comments column and the goal summary as chosen; without goals the
// summary's box is greyed, says why, and the choice made earlier stays.
struct TChoiceCase {
  const char* name;
  bool goals, comments, summary;
  bool printsSummary;
};

class ReportChoices : public Reports, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(ReportChoices, PrintWhatIsChosen) {
  const TChoiceCase& c = GetParam();
  if (c.goals) WriteGoals();
  Start();
  ASSERT_TRUE(w.Print("ActionReport", [&](TReportDetailsDialog& d) {
    QCheckBox* summary = Field<QCheckBox>(d, "ReportGoalSummary");
    EXPECT_EQ(summary->isEnabled(), c.goals);
    EXPECT_EQ(summary->isChecked(), c.goals);  // checked by default when there are goals
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("ReportNoGoals")) != nullptr, !c.goals);
    Field<QCheckBox>(d, "ReportComments")->setChecked(c.comments);
    if (c.goals) summary->setChecked(c.summary);
  }));
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->commentTitle.has_value(), c.comments);
  EXPECT_EQ(Made()->comments.size(), c.comments ? Made()->rows.size() : 0u);
  ASSERT_EQ(Made()->summary.has_value(), c.printsSummary);
  if (c.printsSummary) {
    ASSERT_EQ(Made()->summary->rows.size(), 4u);  // the moisture results' materials M0, M1, M3, M4
    EXPECT_EQ(Made()->summary->rows[0][0], u"M0");
  }
  const TReportDetails kept = LoadReportDetails(DataFile("report.ini").toStdU16String());
  EXPECT_EQ(kept.Comments, c.comments);
  EXPECT_EQ(kept.GoalSummary, c.goals ? c.summary : true);
}

const TChoiceCase kChoices[] = {
    {"no_goals_no_summary", false, false, true, false},
    {"no_goals_comments", false, true, true, false},
    {"goals_summary", true, false, true, true},
    {"goals_summary_off", true, false, false, false},
    {"goals_summary_and_comments", true, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Reports, ReportChoices, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Details that cannot be kept do not stop the report: it is made with them
// and the status bar says why they were not kept.
TEST_F(Reports, DetailsThatCannotBeKeptStillPrint) {
  Start();
  ASSERT_TRUE(QDir().mkpath(DataFile("report.ini")));  // a folder where the file would go
  ASSERT_TRUE(w.Print("ActionReportSel", [](TReportDetailsDialog& d) {
    Field<QLineEdit>(d, "ReportObject")->setText(QStringLiteral("Склад"));
  }));
  ASSERT_NE(Made(), nullptr);
  EXPECT_EQ(Made()->details, std::vector<std::u16string>{u"Объект: Склад"});
  EXPECT_TRUE(w.Status().startsWith(QStringLiteral("Сведения для отчета не сохранены: "))) << w.Status().toStdString();
}

}  // namespace
}  // namespace tarn2::test

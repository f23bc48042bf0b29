// What the Print command makes of the user's answer to its block question,
// and of a filter that leaves no row to print.
#include <gtest/gtest.h>

#include <QToolButton>

#include "AnalysisWindow.h"
#include "ui/ReportPreview.h"

namespace tarn2::test {
namespace {

const QString kBlock = QStringLiteral("Сформировать отчет по выделенному блоку? (\"Нет\" - по всему архиву)");

class PrintQuestion : public ::testing::Test, public TAnalysisWindow {
 protected:
  void SetUp() override { Start(); }
  // The number column of each printed row; empty when no report was made.
  QStringList Printed() {
    QStringList out;
    if (const auto* p = FormAccess::ReportPreview(f()))
      for (const auto& r : p->Report().rows) out << QString::fromStdU16String(r[2]);
    return out;
  }
};

TEST_F(PrintQuestion, YesPrintsTheBlockNoTheTableCancelNothing) {
  struct TCase {
    const char* name;
    void (*answer)(TScriptedDialogs&);
    int first, count;  // rows printed; count 0: no report, no details asked
  };
  const int rows = w.DataRows();
  const TCase cases[] = {
      {"yes", [](TScriptedDialogs& d) { d.Yes(); }, 2, 3},
      {"no", [](TScriptedDialogs& d) { d.No(); }, 1, rows},
      {"escape", [](TScriptedDialogs& d) { d.Closed(); }, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    delete FormAccess::ReportPreview(f());
    Select(2, 4);
    c.answer(w.env.dialogs);
    const int asked = int(w.env.dialogs.Questions().size());
    EXPECT_EQ(w.Print("ActionReport"), c.count > 0);
    EXPECT_EQ(w.env.dialogs.Questions().mid(asked), QStringList{kBlock});
    QStringList want;
    for (int r = c.first; r < c.first + c.count; ++r) want << Cell(2, r);
    EXPECT_EQ(Printed(), want);
  }
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty());
}

// A filter that hides every row: both commands say so and make nothing.
TEST_F(PrintQuestion, FilterShowingNoRowIsNothingToPrint) {
  SetText(QStringLiteral("no comment holds this"));
  ASSERT_TRUE(ShownNumbers().isEmpty());
  for (const char* action : {"ActionReport", "ActionReportSel"}) {
    SCOPED_TRACE(action);
    FormAccess::SetStatus(f(), QString());
    EXPECT_FALSE(w.Print(action));
    EXPECT_EQ(w.Status(), QStringLiteral("Нечего печатать"));
    EXPECT_EQ(FormAccess::ReportPreview(f()), nullptr);
  }
  EXPECT_TRUE(w.env.dialogs.Questions().isEmpty());
  // Cleared, the filter gives the rows back to print.
  Child<QToolButton>(f(), "FilterClear")->click();
  EXPECT_TRUE(w.Print("ActionReport"));
  EXPECT_EQ(Printed().size(), w.DataRows());
}

}  // namespace
}  // namespace tarn2::test

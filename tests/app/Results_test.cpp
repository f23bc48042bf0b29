// The results view after a download: copying rows, the comment box, tabs
// and deletion.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include "FakeMeters.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

// A window that has downloaded 6 results: moisture, moisture, graduation,
// repeated; tab 0 then lists 4 rows, tab 1 two.
class Results : public ::testing::Test {
 protected:
  TMeterWindow w;
  TMainForm& f() { return *w.form; }

  void SetUp() override {
    w.meters.Add("ttyACM0", 0x0805, MakeResults(6, {0, 0, 1}));
    w.Start();
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
    f().activateWindow();
    QApplication::setActiveWindow(&f());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
  }

  std::u16string Comment(int grad, int index) { return FormAccess::DeviceLink(f())->GetComment(grad, index); }

  // A row picked with the mouse.
  void Click(int row) {
    const QModelIndex at = w.BasicGrid()->model()->index(row - w.BasicGrid()->FixedRows(), 1);
    static_cast<QTableView*>(w.BasicGrid())->scrollTo(at);
    QTest::mouseClick(w.BasicGrid()->viewport(), Qt::LeftButton, {}, w.BasicGrid()->visualRect(at).center());
  }
  // A comment typed into the box for a row of a tab.
  void Type(int tab, int row, const QString& text) {
    w.TabControlTable()->setCurrentIndex(tab);
    Click(row);
    EnterBox();
    w.TypeComment(text);
    LeaveBox();
  }
  void SelectRows(int top, int bottom) { w.BasicGrid()->SetSelection({0, top, w.BasicGrid()->ColCount() - 1, bottom}); }
  // Focus into the box, then out of it to the grid.
  void EnterBox() {
    w.CommentMemo()->setFocus();
    w.CommentMemo()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(WaitFor([&] { return w.CommentMemo()->hasFocus(); }, 1000));
  }
  void LeaveBox() {
    w.BasicGrid()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return !w.CommentMemo()->hasFocus(); }, 1000));
  }
  QString Box() const { return w.CommentMemo()->toPlainText(); }
  QString Rows(std::initializer_list<int> rows) {
    QString out;
    for (int r : rows) out += w.Row(r) + QStringLiteral("\r\n");
    return out;
  }
};

TEST_F(Results, CopyTableWritesHeaderThenRowsBottomUp) {
  ASSERT_EQ(w.DataRows(), 4);
  QGuiApplication::clipboard()->setText(QStringLiteral("old"));
  w.Action("ActionCopyTable")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Rows({0, 4, 3, 2, 1}));
  EXPECT_EQ(w.Status(), QStringLiteral("Результаты скопированы"));
  EXPECT_EQ(w.Row(0).count(QLatin1Char('\t')), 6);  // seven columns
}

TEST_F(Results, CopySelectedWritesTheBlockOldestFirst) {
  SelectRows(2, 3);
  w.Action("ActionCopySelected")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Rows({0, 3, 2}));
}

TEST_F(Results, CtrlCInTheCommentBoxCopiesTableRows) {
  SelectRows(1, 2);
  EnterBox();
  w.TypeComment(QStringLiteral("note"));
  w.CommentMemo()->selectAll();
  QTest::keyClick(w.CommentMemo(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Rows({0, 2, 1}));
  EXPECT_EQ(w.Status(), QStringLiteral("Результаты скопированы"));
}

TEST_F(Results, CopyOnGraduationTabUsesItsRows) {
  w.TabControlTable()->setCurrentIndex(1);
  ASSERT_EQ(w.DataRows(), 2);
  w.Action("ActionCopyTable")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Rows({0, 2, 1}));
  EXPECT_EQ(w.Row(0).count(QLatin1Char('\t')), 5);  // six columns
}

// Text typed into the box, the comment stored on leaving it, and what the
// box shows when the result is shown again.
struct TCommentCase {
  const char* name;
  QString typed;
  std::u16string stored;
  QString readBack;
};

TEST_F(Results, CommentRoundTripsThroughTheBox) {
  const TCommentCase cases[] = {
      {"plain word", QStringLiteral("dry"), u"dry", QStringLiteral("dry")},
      {"blank and apostrophe", QStringLiteral("north wall\nit's wet"), u"'north wall'\r'it''s wet'",
       QStringLiteral("north wall\nit's wet")},
      {"one empty line", QStringLiteral("\n"), u"''", QStringLiteral("\n")},
      {"empty line between", QStringLiteral("a\n\nb"), u"a\r\rb", QStringLiteral("a\nb")},
      {"Cyrillic", QStringLiteral("сосна, 2 слой"), u"'сосна, 2 слой'", QStringLiteral("сосна, 2 слой")},
      {"empty box", QString(), u"", QString()},
  };
  for (const TCommentCase& c : cases) {
    SCOPED_TRACE(c.name);
    Click(2);
    EnterBox();
    w.TypeComment(c.typed);
    LeaveBox();
    EXPECT_EQ(Comment(0, 1), c.stored);
    Click(1);
    Click(2);
    EXPECT_EQ(Box(), c.readBack);
  }
  EXPECT_EQ(Comment(0, 0), u"");
}

TEST_F(Results, KeyPressesStoreTheTextBeforeTheKey) {
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("ab c"));
  EXPECT_EQ(Comment(0, 0), u"'ab '");
  LeaveBox();
  EXPECT_EQ(Comment(0, 0), u"'ab c'");
}

TEST_F(Results, BoxNeverWritesOverAnotherResultsComment) {
  Type(1, 1, QStringLiteral("grad"));
  Type(0, 3, QStringLiteral("third"));
  Type(0, 1, QStringLiteral("first"));
  ASSERT_EQ(Comment(0, 0), u"first");
  ASSERT_EQ(Comment(0, 2), u"third");
  ASSERT_EQ(Comment(1, 0), u"grad");
  EXPECT_EQ(Box(), QStringLiteral("first"));

  // Another row: the box moves with it; the text stays with its result.
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("X"));
  Click(3);
  EXPECT_EQ(Comment(0, 0), u"firstX");
  EXPECT_EQ(Box(), QStringLiteral("third"));
  EXPECT_EQ(Comment(0, 2), u"third");

  // A block extended downwards: the box follows the row last moved to.
  Click(1);
  QTest::mouseClick(w.BasicGrid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    w.BasicGrid()->visualRect(w.BasicGrid()->model()->index(2, 1)).center());
  EXPECT_EQ(w.BasicGrid()->Selection().Top, 1);
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("Y"));
  LeaveBox();
  EXPECT_EQ(Comment(0, 0), u"firstX");
  EXPECT_EQ(Comment(0, 2), u"thirdY");

  // Tab change: what the box held stays with its result; the other tab's
  // comment is neither shown over it nor written with it.
  Click(1);
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("Z"));
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(Comment(0, 0), u"firstXZ");
  EXPECT_EQ(Comment(1, 0), u"grad");
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("Q"));
  LeaveBox();
  w.TabControlTable()->setCurrentIndex(0);
  EXPECT_EQ(Comment(0, 0), u"firstXZ");
  EXPECT_EQ(Comment(0, 1), u"");
  EXPECT_EQ(Comment(0, 2), u"thirdY");
  EXPECT_EQ(Comment(1, 1), u"");
}

TEST_F(Results, TypingRightAfterTabChangeIsNotLost) {
  // No row picked yet on the new tab: whatever the box takes belongs to a
  // result the user can see again.
  w.TabControlTable()->setCurrentIndex(1);
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("G"));
  LeaveBox();
  Click(2);
  Click(1);
  const QString shownFirst = Box();
  Click(2);
  const QString shownSecond = Box();
  EXPECT_TRUE(shownFirst == QStringLiteral("G") || shownSecond == QStringLiteral("G") || !w.CommentMemo()->isEnabled())
      << "typed text went nowhere";
}

TEST_F(Results, TabsSwitchTheReportActions) {
  EXPECT_TRUE(w.Action("ActionReport")->isEnabled());
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_FALSE(w.Action("ActionReport")->isEnabled());
  EXPECT_FALSE(w.Action("ActionReportSel")->isEnabled());
  EXPECT_EQ(w.DataRows(), 2);
  w.TabControlTable()->setCurrentIndex(0);
  EXPECT_TRUE(w.Action("ActionReport")->isEnabled());
  EXPECT_TRUE(w.Action("ActionReportSel")->isEnabled());
  EXPECT_EQ(w.DataRows(), 4);
}

TEST_F(Results, DeletionRemovesTheSelectedRowsAndKeepsTheOthersComments) {
  Type(1, 1, QStringLiteral("grad"));
  Type(0, 1, QStringLiteral("keep1"));
  Type(0, 4, QStringLiteral("keep4"));
  Type(0, 2, QStringLiteral("gone2"));  // the box shows one of the rows that go
  const QString row1 = w.Row(1), row4 = w.Row(4);
  SelectRows(2, 3);
  w.Action("ActionRemove")->trigger();
  ASSERT_EQ(w.DataRows(), 2);
  EXPECT_EQ(w.Row(1), row1);
  EXPECT_EQ(w.Row(2), row4);
  EXPECT_EQ(Comment(0, 0), u"keep1");
  EXPECT_EQ(Comment(0, 1), u"keep4");
  EXPECT_EQ(Comment(1, 0), u"grad");
  EXPECT_EQ(Box(), QStringLiteral("keep4"));  // the result now in the top row of the block
  EXPECT_EQ(w.Status(), QStringLiteral("Удалено результатов: 2"));
  // The box edits that result.
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("!"));
  LeaveBox();
  EXPECT_EQ(Comment(0, 1), u"keep4!");
  EXPECT_EQ(Comment(0, 0), u"keep1");
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(w.DataRows(), 2);
}

TEST_F(Results, DeletingTheLastRowsLeavesTheHeader) {
  SelectRows(1, 4);
  w.Action("ActionRemove")->trigger();
  EXPECT_EQ(w.BasicGrid()->RowCount(), 1);  // the header alone
  EXPECT_TRUE(Box().isEmpty());
  EXPECT_FALSE(w.CommentMemo()->isEnabled());  // no result to comment
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(w.DataRows(), 2);
  EXPECT_EQ(Comment(1, 0), u"");
}

TEST_F(Results, CommentSurvivesAnotherDownload) {
  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("wet"));
  w.Action("ActionRead")->trigger();  // by the menu: the box still has the focus
  ASSERT_TRUE(WaitFor([&] { return w.Status() == ArchiveStat(6, 6, 0); }));
  EXPECT_EQ(Comment(0, 0), u"wet");
  EXPECT_EQ(Box(), QStringLiteral("wet"));
  w.TabControlTable()->setCurrentIndex(1);
  w.TabControlTable()->setCurrentIndex(0);
  EXPECT_EQ(Comment(0, 0), u"wet");
}

TEST_F(Results, SecondDownloadCountsDuplicates) {
  w.Action("ActionRead")->trigger();
  ASSERT_TRUE(WaitFor([&] { return w.Status() == ArchiveStat(6, 6, 0); }));
  EXPECT_EQ(w.DataRows(), 4);
  EXPECT_TRUE(w.env.dialogs.Questions().isEmpty());
}

// The table shows results; typing into it changes nothing.
TEST_F(Results, TableCellsCannotBeEdited) {
  const QModelIndex cell = w.BasicGrid()->model()->index(0, 3);
  EXPECT_FALSE(w.BasicGrid()->model()->flags(cell) & Qt::ItemIsEditable);
}

// Comments written by other tools, not in the box's own form, survive
// browsing through the rows untouched.
TEST_F(Results, BrowsingRowsRewritesNoComment) {
  FormAccess::DeviceLink(f())->SetComment(0, 1, u"a b");
  Click(2);
  EXPECT_EQ(Box(), QStringLiteral("a\nb"));
  Click(1);
  Click(3);
  EXPECT_EQ(Comment(0, 1), u"a b");
}

// After every rebuild of the table the box shows, and edits, the comment of
// the highlighted row of the tab on screen: row 1 of that tab, whatever row
// was highlighted before and whichever tab was shown.
enum class TRebuild { Download, Open, Merge, CloseThenOpen };
struct TRebuildCase {
  const char* name;
  TRebuild how;
  int tab;
};

class ResultsRebuilt : public Results, public ::testing::WithParamInterface<TRebuildCase> {};

TEST_P(ResultsRebuilt, BoxShowsAndEditsTheHighlightedRowOfTheShownTab) {
  const TRebuildCase& c = GetParam();
  const auto link = FormAccess::DeviceLink(f());
  link->SetComment(0, 0, u"m1");
  link->SetComment(1, 0, u"g1");
  const QString file = w.env.documents.path() + QStringLiteral("/rebuilt.tarn2");
  link->SaveToFile(file.toStdString());
  w.TabControlTable()->setCurrentIndex(c.tab);
  Click(2);  // an old highlight further down
  ASSERT_EQ(w.BasicGrid()->Selection().Top, 2);

  auto& dialogs = w.env.dialogs;
  switch (c.how) {
    case TRebuild::Download:
      w.Action("ActionRead")->trigger();
      ASSERT_TRUE(WaitFor([&] { return w.Status() == ArchiveStat(6, 6, 0); }));
      break;
    case TRebuild::Open:
    case TRebuild::Merge:
      dialogs.File(file);
      if (c.how == TRebuild::Open)
        dialogs.No();
      else
        dialogs.Yes();
      w.Action("ActionOpen")->trigger();
      break;
    case TRebuild::CloseThenOpen:
      w.Action("ActionCloseFile")->trigger();
      dialogs.File(file);
      w.Action("ActionOpen")->trigger();
      break;
  }
  ASSERT_TRUE(dialogs.Errors().isEmpty()) << dialogs.Errors().join(u'\n').toStdString();
  ASSERT_EQ(w.TabControlTable()->currentIndex(), c.tab);
  ASSERT_EQ(w.DataRows(), c.tab == 0 ? 4 : 2);
  const int top = w.BasicGrid()->FixedRows();
  EXPECT_EQ(w.BasicGrid()->Selection().Top, top);
  EXPECT_EQ(w.BasicGrid()->Selection().Bottom, top);
  const std::u16string mine = c.tab == 0 ? u"m1" : u"g1";
  const std::u16string other = c.tab == 0 ? u"g1" : u"m1";
  EXPECT_EQ(Box(), QString::fromStdU16String(mine));

  EnterBox();
  QTest::keyClicks(w.CommentMemo(), QStringLiteral("!"));
  LeaveBox();
  EXPECT_EQ(Comment(c.tab, 0), mine + u"!");
  EXPECT_EQ(Comment(1 - c.tab, 0), other);
}

const TRebuildCase kRebuildCases[] = {
    {"download_moisture", TRebuild::Download, 0},
    {"download_graduation", TRebuild::Download, 1},
    {"open_moisture", TRebuild::Open, 0},
    {"open_graduation", TRebuild::Open, 1},
    {"merge_moisture", TRebuild::Merge, 0},
    {"merge_graduation", TRebuild::Merge, 1},
    {"close_open_moisture", TRebuild::CloseThenOpen, 0},
    {"close_open_graduation", TRebuild::CloseThenOpen, 1},
};
INSTANTIATE_TEST_SUITE_P(Results, ResultsRebuilt, ::testing::ValuesIn(kRebuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarn2::test

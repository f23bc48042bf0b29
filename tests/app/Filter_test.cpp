// The filter above the result table, and the commands that work on rows
// while it holds results back: each must reach exactly the results shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

#include "AnalysisWindow.h"
#include "app/ResultFilterBar.h"
#include "qt/QtText.h"
#include "ui/ReportPreview.h"
#include "ui/TranslateForm.h"

namespace tarn2::test {
namespace {

using TWant = TAnalysisWindow::TWant;

struct TFilterCase {
  const char* name;
  TWant want;
};

// Filters over both tabs; the material means nothing to graduation results.
const TFilterCase kFilters[] = {
    {"no filter, moisture", {0}},
    {"no filter, graduation", {1}},
    {"material", {0, "Pine"}},
    {"material on the graduation tab", {1, "Pine"}},
    {"sensor, moisture", {0, nullptr, 2}},
    {"sensor, graduation", {1, nullptr, 1}},
    {"comment text in any case", {0, nullptr, -1, "wEt"}},
    {"comment text, graduation", {1, nullptr, -1, "wet"}},
    {"material and sensor", {0, "Oak", 1}},
};

class FilteredRows : public ::testing::Test, public TAnalysisWindow {
 protected:
  void SetUp() override { Start(); }
  void Apply(const TWant& want) {
    w.TabControlTable()->setCurrentIndex(want.tab);
    SetMaterial(want.material);
    if (want.sensor >= 0) SetSensor(want.sensor);
    if (want.text) SetText(QString::fromLatin1(want.text));
  }
  // The comments of the whole store, to see that only one changed.
  std::vector<std::u16string> Comments() {
    std::vector<std::u16string> out;
    for (const TArchResult& a : Store()) out.push_back(a.Comment);
    return out;
  }
};

TEST_F(FilteredRows, TableShowsTheMatchingResultsAndCountsThem) {
  for (const TFilterCase& c : kFilters) {
    SCOPED_TRACE(c.name);
    Apply(c.want);
    const std::vector<size_t> want = Expected(c.want);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(ShownNumbers(), Numbers(want));
    const size_t all = OfKind(c.want.tab);
    EXPECT_EQ(Panel1(), want.size() == all ? QString() : QStringLiteral("показано %1 из %2").arg(want.size()).arg(all));
    // The whole count shows, its first letter too.
    const QLabel* panel = Child<QLabel>(f(), "StatusPanel1");
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    Child<QToolButton>(f(), "FilterClear")->click();
    EXPECT_EQ(w.DataRows(), int(all));
    EXPECT_EQ(Panel1(), QString());
  }
}

// Clearing a filter brings back rows that need the vertical scroll bar: the
// columns give up its width rather than make the table scroll sideways.
TEST_F(FilteredRows, ColumnsMakeRoomForTheScrollBarTheRowsBring) {
  TStringGridView* grid = w.BasicGrid();
  const auto settle = [] {
    for (int i = 0; i < 5; ++i) QTest::qWait(10);
  };
  const auto columnsFit = [grid] {
    int sum = 0;
    for (int c = 0; c < grid->ColCount(); ++c) sum += grid->ColWidth(c);
    return sum <= grid->ClientWidth();
  };
  Apply({0, "Pine"});
  settle();
  ASSERT_FALSE(grid->verticalScrollBar()->isVisible());
  EXPECT_TRUE(columnsFit());
  Child<QToolButton>(f(), "FilterClear")->click();
  settle();
  ASSERT_TRUE(grid->verticalScrollBar()->isVisible()) << "the window shows too many rows for this test";
  EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(columnsFit());
  // And back: without the bar the columns take its width again.
  Apply({0, "Pine"});
  settle();
  int sum = 0;
  for (int c = 0; c < grid->ColCount(); ++c) sum += grid->ColWidth(c);
  EXPECT_GE(sum, grid->ClientWidth() - grid->ColCount() - 1);
}

// A comment typed on a filtered row lands on that row's result and nowhere else.
TEST_F(FilteredRows, CommentLandsOnTheRowsResult) {
  for (const TFilterCase& c : kFilters) {
    SCOPED_TRACE(c.name);
    Apply(c.want);
    const std::vector<size_t> want = Expected(c.want);
    const int row = std::min<int>(2, int(want.size()));
    std::vector<std::u16string> before = Comments();
    Click(row);
    w.CommentMemo()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return w.CommentMemo()->hasFocus(); }, 1000));
    ASSERT_EQ(w.CommentMemo()->toPlainText(), BoxText(before[want[size_t(row - 1)]]));
    w.TypeComment(QStringLiteral("typed"));
    w.BasicGrid()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return !w.CommentMemo()->hasFocus(); }, 1000));
    before[want[size_t(row - 1)]] = u"typed";
    EXPECT_EQ(Comments(), before);
    Child<QToolButton>(f(), "FilterClear")->click();
  }
}

// Copy, report, deletion and its undo take the selected rows' results.
TEST_F(FilteredRows, CommandsTakeTheSelectedRowsResults) {
  for (const TFilterCase& c : kFilters) {
    SCOPED_TRACE(c.name);
    Apply(c.want);
    const std::vector<size_t> want = Expected(c.want);
    ASSERT_GE(want.size(), 2u);
    const int top = int(want.size()) > 2 ? 2 : 1, bottom = top + 1;
    const std::vector<size_t> picked(want.begin() + top - 1, want.begin() + bottom);

    Select(top, bottom);
    w.Action("ActionCopySelected")->trigger();
    QStringList copied = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 3);
    QStringList copiedNumbers;
    for (int i = copied.size() - 1; i >= 1; --i) copiedNumbers << copied[i].section(QLatin1Char('\t'), 2, 2);
    EXPECT_EQ(copiedNumbers, Numbers(picked));

    if (c.want.tab == 0) {
      EXPECT_TRUE(w.Print("ActionReportSel"));
      const auto* preview = FormAccess::ReportPreview(f());
      ASSERT_NE(preview, nullptr);
      QStringList printed;
      for (const auto& r : preview->Report().rows) printed << QString::fromStdU16String(r[2]);
      EXPECT_EQ(printed, Numbers(picked));
      delete preview;
    }

    const std::vector<TArchResult> before = Store();
    Select(top, bottom);
    w.Action("ActionRemove")->trigger();
    std::vector<TArchResult> left;
    for (size_t p = 0; p < before.size(); ++p)
      if (p != picked[0] && p != picked[1]) left.push_back(before[p]);
    EXPECT_EQ(Store(), left);
    EXPECT_EQ(w.Status(), QStringLiteral("Удалено результатов: 2"));
    // The filter still holds: the rest of what it lets through is shown.
    EXPECT_EQ(ShownNumbers(), Numbers(Expected(c.want)));

    w.Action("ActionUndoDelete")->trigger();
    EXPECT_EQ(Store(), before);
    EXPECT_EQ(ShownNumbers(), Numbers(want));
    EXPECT_EQ(w.BasicGrid()->Selection().Top, top);
    EXPECT_EQ(w.BasicGrid()->Selection().Bottom, bottom);
    Child<QToolButton>(f(), "FilterClear")->click();
  }
}

// A filter that lets nothing through leaves the title row alone, and it is
// not painted as a selected row.
TEST_F(FilteredRows, TitleRowOfAnEmptyTableIsNotSelected) {
  Select(1, 2);
  SetText(QStringLiteral("no comment holds this"));
  ASSERT_TRUE(ShownNumbers().isEmpty());
  EXPECT_FALSE(w.BasicGrid()->selectionModel()->hasSelection());
  Child<QToolButton>(f(), "FilterClear")->click();
  EXPECT_TRUE(w.BasicGrid()->selectionModel()->hasSelection());
}

// Deleting the whole filtered table leaves the other results alone, and
// undo brings them back even after the filter was cleared.
TEST_F(FilteredRows, DeletingAllShownRowsKeepsTheHiddenOnes) {
  const TWant want{0, "Birch"};
  Apply(want);
  const std::vector<TArchResult> before = Store();
  const std::vector<size_t> shown = Expected(want);
  w.Action("ActionCopyTable")->trigger();  // no side effects on the store
  Select(1, int(shown.size()));
  w.Action("ActionRemove")->trigger();
  EXPECT_EQ(Store().size(), before.size() - shown.size());
  EXPECT_TRUE(Expected(want).empty());
  EXPECT_EQ(w.BasicGrid()->RowCount(), 1);
  EXPECT_FALSE(w.CommentMemo()->isEnabled());  // no result to write to
  EXPECT_EQ(Panel1(), QStringLiteral("показано 0 из %1").arg(OfKind(0)));

  // Nothing shown: nothing to delete, and neither report has anything to
  // print (not the title row).
  w.Action("ActionRemove")->trigger();
  EXPECT_EQ(Store().size(), before.size() - shown.size());
  for (const char* action : {"ActionReportSel", "ActionReport"}) {
    FormAccess::SetStatus(f(), QString());
    EXPECT_FALSE(w.Print(action));
    EXPECT_EQ(FormAccess::ReportPreview(f()), nullptr);
    EXPECT_EQ(w.Status(), QStringLiteral("Нечего печатать"));
  }

  Child<QToolButton>(f(), "FilterClear")->click();
  w.Action("ActionUndoDelete")->trigger();
  EXPECT_EQ(Store(), before);
  // Now unfiltered, other results lie between the restored ones: no block
  // holds exactly them, so nothing is selected; the first is the current row.
  EXPECT_FALSE(w.BasicGrid()->selectionModel()->hasSelection());
  EXPECT_EQ(QStringList{Cell(2, w.BasicGrid()->currentIndex().row() + 1)}, Numbers({shown.front()}));
  // What acts on the selection has nothing to act on.
  const size_t held = Store().size();
  w.Action("ActionRemove")->trigger();
  EXPECT_EQ(Store().size(), held);
  EXPECT_FALSE(w.Print("ActionReportSel"));
  EXPECT_EQ(w.Status(), QStringLiteral("Нечего печатать"));
  // The user's next pick selects as ever.
  Select(2, 3);
  w.Action("ActionRemove")->trigger();
  EXPECT_EQ(Store().size(), held - 2);
}

// A download that adds results is filtered as the table was.
TEST_F(FilteredRows, NewResultsAreFilteredToo) {
  const TWant want{0, "Oak"};
  Apply(want);
  w.meters.Meter("ttyACM0")->sim->SetArchive(MixedResults(24, 100, 710000000));
  w.Action("ActionRead")->trigger();
  ASSERT_TRUE(
      WaitFor([&] { return w.Status().startsWith(QStringLiteral("Архив прочитан")) && w.ResultArea()->isVisible(); }));
  EXPECT_EQ(ShownNumbers(), Numbers(Expected(want)));
  EXPECT_GT(Expected(want).size(), 4u);
  EXPECT_EQ(Panel1(), QStringLiteral("показано %1 из %2").arg(Expected(want).size()).arg(OfKind(0)));
  EXPECT_EQ(Material()->currentText(), QStringLiteral("Oak"));
}

// The date range takes whole days, both ends included.
TEST_F(FilteredRows, DateRangeTakesWholeDays) {
  const TDevDateTime first = DevSecsToDevDateTime(700000000 + 2 * 86400);
  const TDevDateTime last = DevSecsToDevDateTime(700000000 + 6 * 86400);
  SetDates(QDate(2000 + first.Year, first.Month, first.Day), QDate(2000 + last.Year, last.Month, last.Day));
  std::vector<size_t> want;
  for (size_t p = 0; p < Store().size(); ++p) {
    const uint32_t t = Store()[p].data.datetime;
    if (Store()[p].data.Grad() == 0 && t >= 700000000 + 2 * 86400 && t <= 700000000 + 6 * 86400) want.push_back(p);
  }
  EXPECT_EQ(ShownNumbers(), Numbers(want));
  EXPECT_EQ(want.size(), 3u);  // of the results of days 2..6, the 4th, 5th and 7th are moisture results
}

// Off, the date fields show the first and the last day held, ready to narrow.
TEST_F(FilteredRows, DateFieldsStartAtTheDaysHeld) {
  const TDevDateTime first = DevSecsToDevDateTime(700000000);
  const TDevDateTime last = DevSecsToDevDateTime(700000000 + 35 * 86400);
  EXPECT_EQ(Child<QDateEdit>(f(), "FilterFrom")->date(), QDate(2000 + first.Year, first.Month, first.Day));
  EXPECT_EQ(Child<QDateEdit>(f(), "FilterTo")->date(), QDate(2000 + last.Year, last.Month, last.Day));
  Child<QCheckBox>(f(), "FilterDates")->setChecked(true);
  EXPECT_EQ(w.DataRows(), int(OfKind(0)));
}

// The comment field empties with its clear button, and the table follows.
TEST_F(FilteredRows, TextFieldClearsWithItsButton) {
  SetText(QStringLiteral("wet"));
  ASSERT_LT(w.DataRows(), int(OfKind(0)));
  ASSERT_TRUE(Text()->isVisible());
  ASSERT_TRUE(Text()->isClearButtonEnabled());
  QToolButton* button = nullptr;
  for (auto* b : Text()->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->objectName() == QStringLiteral("_q_qlineeditclearaction")) button = b;
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_TRUE(Text()->text().isEmpty());
  ASSERT_TRUE(WaitFor([&] { return w.DataRows() == int(OfKind(0)); }, 3000));
}

// Switching the language keeps the filter and says the count in English.
TEST_F(FilteredRows, CountFollowsTheLanguage) {
  SetSensor(0);
  const QString ru = Panel1();
  ASSERT_TRUE(ru.startsWith(QStringLiteral("показано ")));
  Child<QAction>(f(), "smEN")->trigger();
  EXPECT_TRUE(Panel1().startsWith(QStringLiteral("showing "))) << Panel1().toStdString();
  EXPECT_EQ(Sensor()->currentIndex(), 1);
  EXPECT_EQ(Sensor()->itemText(0), QStringLiteral("All"));
  EXPECT_EQ(Sensor()->itemText(1), QStringLiteral("Sonde"));
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(QLatin1Char('|')).toStdString();
}

// The material list: in the order of the user's alphabet, a material
// without a name labelled and last, and chosen by its name, not its label.
TEST(ResultFilterBar, MaterialsInAlphabetOrderWithTheNamelessLabelled) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  TResultFilterBar bar;
  bar.SetMaterials({u"", u"Ёлка", u"Яблоня", u"Береза", u"ель"});
  auto* box = bar.findChild<QComboBox*>(QStringLiteral("FilterMaterial"));
  ASSERT_TRUE(box);
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{"Все", "Береза", "Ёлка", "ель", "Яблоня", "(без названия)"}));
  box->setCurrentIndex(5);
  ASSERT_TRUE(bar.Filter().Material);
  EXPECT_EQ(*bar.Filter().Material, u"");
  bar.SetLanguage(enUS);
  EXPECT_EQ(box->itemText(5), QStringLiteral("(no name)"));
  // A new list keeps the choice by its name.
  bar.SetMaterials({u"Ясень", u""});
  EXPECT_EQ(box->currentText(), QStringLiteral("(no name)"));
  QLocale::setDefault(before);
}

// The bar makes its fields when first shown or used. Made after a switch to
// English, they read as the fields made in Russian and switched by the
// window's walk; and until then the filter matches every result.
TEST(ResultFilterBar, FieldsMadeLateSpeakTheLanguageChosenBefore) {
  const auto texts = [](QWidget& bar) {
    QStringList out;
    for (auto* l : bar.findChildren<QLabel*>()) out << l->text();
    for (auto* c : bar.findChildren<QCheckBox*>()) out << c->text();
    for (auto* b : bar.findChildren<QToolButton*>(QStringLiteral("FilterClear"))) out << b->toolTip();
    for (auto* e : bar.findChildren<QLineEdit*>(QStringLiteral("FilterText"))) out << e->placeholderText();
    for (auto* c : bar.findChildren<QComboBox*>())
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out.join(QLatin1Char('|')).toStdString();
  };
  TResultFilterBar late;
  int changes = 0;
  late.Changed = [&changes] { ++changes; };
  late.SetLanguage(enUS);
  const TResultFilter none = late.Filter();
  EXPECT_FALSE(none.Material || none.Sensor || none.From || none.To);
  EXPECT_TRUE(none.Text.empty());
  late.Clear();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(late.findChildren<QComboBox*>().isEmpty());
  late.show();
  ASSERT_FALSE(late.findChildren<QComboBox*>().isEmpty());

  TResultFilterBar early;
  early.SetMaterials({});
  QStringList missing;
  TranslateForm(&early, QStringLiteral("EN"), [&missing](std::u16string_view m) { missing << ToQString(m); });
  early.SetLanguage(enUS);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(texts(late), texts(early));
  EXPECT_NE(texts(late).find("Material:"), std::string::npos);

  // Shown with its parent, it makes its fields and shows them at once.
  QWidget parent;
  auto* inside = new TResultFilterBar(&parent);
  parent.show();
  const auto fields = inside->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(fields.isEmpty());
  // All but the choice of results outside their goal, offered only with
  // goals, and the choice of a site, offered only once results are placed.
  const QString outside = QStringLiteral("FilterOutsideGoal");
  const QStringList offered = {outside, QStringLiteral("FilterPlace"), QStringLiteral("FilterPlaceLabel")};
  for (QWidget* w : fields)
    EXPECT_EQ(w->isVisible(), !offered.contains(w->objectName())) << w->objectName().toStdString();
  EXPECT_GT(inside->height(), 0);
  inside->SetGoals(std::make_shared<const TDryingGoals>());
  EXPECT_TRUE(Child<QWidget>(*inside, "FilterOutsideGoal")->isVisible());
  inside->SetGoals(nullptr);
  EXPECT_FALSE(Child<QWidget>(*inside, "FilterOutsideGoal")->isVisible());
}

}  // namespace
}  // namespace tarn2::test

#include "ui/StringGridView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive/GridFit.h"
#include "archive/MemoryGrid.h"
#include "support/RowsGrid.h"

namespace tarn2 {
namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

std::u16string Text(int col, int row) { return QString("c%1r%2").arg(col).arg(row).toStdU16String(); }

// Counts the signals of a model by kind.
struct TModelSignals {
  explicit TModelSignals(QAbstractItemModel* m) {
    QObject::connect(m, &QAbstractItemModel::modelReset, [this] { ++resets; });
    QObject::connect(m, &QAbstractItemModel::dataChanged, [this] { ++cells; });
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, [this] { ++headers; });
    QObject::connect(m, &QAbstractItemModel::rowsInserted, [this] { ++structure; });
    QObject::connect(m, &QAbstractItemModel::columnsInserted, [this] { ++structure; });
    QObject::connect(m, &QAbstractItemModel::layoutChanged, [this] { ++structure; });
  }
  int resets = 0, cells = 0, headers = 0, structure = 0;
};

// A shown grid of cols x rows cells named after their place, with a header row.
class StringGridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(400, 300);
    view.show();
  }

  void Fill(int cols, int rows, int fixedCols = 0) {
    view.BeginUpdate();
    view.SetRowCount(rows);
    view.SetColCount(cols);
    view.SetFixedRows(1);
    view.SetFixedCols(fixedCols);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) view.SetCell(c, r, Text(c, r));
    view.EndUpdate();
  }

  QString Shown(int dataRow, int col) { return view.model()->index(dataRow, col).data().toString(); }

  void Send(QWidget* w, QEvent& e) { QApplication::sendEvent(w, &e); }

  void Click(int dataRow, int col) {
    const QPoint at = view.visualRect(view.model()->index(dataRow, col)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    Send(view.viewport(), press);
    Send(view.viewport(), release);
  }

  void Key(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    Send(w, press);
    Send(w, release);
  }

  TStringGridView view;
};

TEST_F(StringGridViewTest, FixedRowBecomesTheHeaderAndDataRowsFollow) {
  Fill(3, 4, 1);
  EXPECT_EQ(view.model()->rowCount(), 3);
  EXPECT_EQ(view.model()->columnCount(), 3);
  EXPECT_TRUE(view.horizontalHeader()->isVisible());
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(view.model()->headerData(c, Qt::Horizontal).toString(), Q(Text(c, 0)));
    for (int r = 1; r < 4; ++r) {
      EXPECT_EQ(Shown(r - 1, c), Q(Text(c, r)));
      EXPECT_EQ(view.Cell(c, r), Text(c, r));
    }
  }
  // Changes outside an update show at once, in the header as in the cells.
  view.SetCell(1, 0, u"Время");
  view.SetCell(2, 3, u"x");
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), "Время");
  EXPECT_EQ(Shown(2, 2), "x");
  EXPECT_EQ(view.Cell(5, 1), u"");  // outside the grid
}

TEST_F(StringGridViewTest, CountsFollowTheInMemoryGrid) {
  // The same steps on both grids must leave the same counts and cells.
  using Step = std::pair<char, int>;  // 'c' cols, 'r' rows, 'C' fixed cols, 'R' fixed rows
  const std::vector<std::vector<Step>> cases = {
      {{'c', 3}, {'r', 5}, {'R', 1}, {'r', 1}},                      // no data rows: header only
      {{'c', 3}, {'r', 5}, {'R', 2}, {'r', 2}},                      // two fixed rows lowered to one
      {{'c', 3}, {'r', 5}, {'R', 1}, {'r', 0}},                      // empty grid
      {{'c', 3}, {'r', 5}, {'R', 9}},                                // more fixed rows than allowed
      {{'c', 5}, {'r', 3}, {'C', 3}, {'c', 2}},                      // fixed columns lowered
      {{'c', 2}, {'r', 3}, {'R', 1}, {'c', 4}, {'r', 6}, {'C', 1}},  // growing keeps the cells
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    TStringGridView v;
    TMemoryGrid m;
    for (IStringGrid* g : {static_cast<IStringGrid*>(&v), static_cast<IStringGrid*>(&m)}) {
      for (auto [what, n] : cases[i]) {
        switch (what) {
          case 'c': g->SetColCount(n); break;
          case 'r': g->SetRowCount(n); break;
          case 'C': g->SetFixedCols(n); break;
          default: g->SetFixedRows(n); break;
        }
        for (int r = 0; r < g->RowCount(); ++r)
          for (int c = 0; c < g->ColCount(); ++c)
            if (g->Cell(c, r).empty()) g->SetCell(c, r, Text(c, r));
      }
    }
    EXPECT_EQ(v.ColCount(), m.ColCount());
    EXPECT_EQ(v.RowCount(), m.RowCount());
    EXPECT_EQ(v.FixedCols(), m.FixedCols());
    EXPECT_EQ(v.FixedRows(), m.FixedRows());
    for (int r = 0; r < m.RowCount(); ++r)
      for (int c = 0; c < m.ColCount(); ++c) EXPECT_EQ(v.Cell(c, r), m.Cell(c, r));
    EXPECT_EQ(v.model()->rowCount(), m.RowCount() - m.FixedRows());
    EXPECT_EQ(v.horizontalHeader()->isHidden(), m.FixedRows() == 0);
    EXPECT_EQ(v.FrozenView()->isHidden(), m.FixedCols() == 0);
  }
}

TEST_F(StringGridViewTest, AnUpdateShowsItsChangesWithOneResetAndNoCellSignals) {
  Fill(3, 4);
  QAbstractItemModel* model = view.model();
  TModelSignals sig(model);

  view.BeginUpdate();
  view.BeginUpdate();
  view.SetRowCount(1001);
  view.SetColCount(7);
  for (int r = 0; r < 1001; ++r)
    for (int c = 0; c < 7; ++c) view.SetCell(c, r, Text(c, r));
  // The views still see the old table until the update ends.
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->columnCount(), 3);
  view.EndUpdate();
  EXPECT_EQ(sig.resets, 0);
  EXPECT_EQ(model->rowCount(), 3);
  view.EndUpdate();

  EXPECT_EQ(sig.resets, 1);
  EXPECT_EQ(sig.cells + sig.headers + sig.structure, 0);
  EXPECT_EQ(model->rowCount(), 1000);
  EXPECT_EQ(Shown(999, 6), Q(Text(6, 1000)));
  EXPECT_TRUE(view.updatesEnabled());

  view.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(sig.resets, 1);
  view.SetCell(0, 5, u"y");
  view.SetCell(1, 0, u"h");
  EXPECT_EQ(sig.cells, 1);
  EXPECT_EQ(sig.headers, 1);
}

TEST_F(StringGridViewTest, SelectionIsInGridRowsBothWays) {
  Fill(4, 11, 1);
  // A fresh table starts on its first data row.
  EXPECT_EQ(view.Selection(), (TGridRect{1, 1, 3, 1}));

  view.SetSelection({0, 3, 0, 5});
  const QModelIndexList rows = view.selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 3);
  for (const QModelIndex& i : rows) EXPECT_TRUE(i.row() >= 2 && i.row() <= 4) << i.row();
  EXPECT_EQ(view.Selection(), (TGridRect{1, 3, 3, 5}));

  // The user's block, from the view back to grid rows.
  view.selectionModel()->select(QItemSelection(view.model()->index(6, 0), view.model()->index(8, 3)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(view.Selection().Top, 7);
  EXPECT_EQ(view.Selection().Bottom, 9);

  // Out-of-range requests are clamped to the data rows.
  view.SetSelection({0, -4, 0, 99});
  EXPECT_EQ(view.Selection(), (TGridRect{1, 1, 3, 10}));
}

TEST_F(StringGridViewTest, SelectionStaysOnItsRowsThroughARefill) {
  Fill(3, 11);
  view.SetSelection({0, 7, 2, 9});
  Fill(3, 11);
  EXPECT_EQ(view.Selection(), (TGridRect{0, 7, 2, 9}));
  Fill(3, 6);  // fewer rows: clamped to the last one
  EXPECT_EQ(view.Selection(), (TGridRect{0, 5, 2, 5}));

  // Chosen while the rows are being filled, applied once they are shown.
  view.BeginUpdate();
  view.SetRowCount(21);
  view.SetSelection({0, 15, 2, 16});
  view.EndUpdate();
  EXPECT_EQ(view.Selection(), (TGridRect{0, 15, 2, 16}));
}

TEST_F(StringGridViewTest, OnSelectCellReportsTheUsersMovesOnly) {
  Fill(3, 11, 1);
  std::vector<std::pair<int, int>> moves;
  view.OnSelectCell = [&](int col, int row) { moves.emplace_back(col, row); };

  view.SetSelection({1, 4, 2, 4});
  Fill(3, 11, 1);
  EXPECT_TRUE(moves.empty());

  Click(5, 2);  // data row 5 is grid row 6
  Key(&view, Qt::Key_Down);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], std::make_pair(2, 6));
  EXPECT_EQ(moves[1], std::make_pair(2, 7));
  EXPECT_EQ(view.Selection().Top, 7);
}

TEST_F(StringGridViewTest, ColumnWidthsFollowTheHeaderBothWays) {
  Fill(3, 4, 1);
  view.SetColWidth(0, 80);
  view.SetColWidth(2, 120);
  EXPECT_EQ(view.columnWidth(0), 80);
  EXPECT_EQ(view.FrozenView()->columnWidth(0), 80);
  EXPECT_EQ(view.columnWidth(2), 120);

  // Dragged by the user, in the table or in the fixed columns.
  view.horizontalHeader()->resizeSection(2, 90);
  view.FrozenView()->horizontalHeader()->resizeSection(0, 70);
  EXPECT_EQ(view.ColWidth(2), 90);
  EXPECT_EQ(view.ColWidth(0), 70);
  EXPECT_EQ(view.columnWidth(0), 70);

  // Set during an update, shown at its end; kept through a refill.
  view.BeginUpdate();
  view.SetColWidth(1, 33);
  view.EndUpdate();
  Fill(3, 6, 1);
  EXPECT_EQ(view.columnWidth(1), 33);
  EXPECT_EQ(view.ColWidth(2), 90);
  EXPECT_EQ(view.ColWidth(7), TStringGridView::kDefaultColWidth);
}

TEST_F(StringGridViewTest, FitGridColumnsFillsTheClientWidthWithoutScrolling) {
  view.resize(800, 300);
  Fill(7, 2000, 3);  // more rows than fit: the vertical scroll bar takes its room
  ASSERT_TRUE(view.verticalScrollBar()->isVisible());
  const int client = view.ClientWidth();
  QApplication::processEvents();
  EXPECT_EQ(client, view.viewport()->width()) << "client width measured before the layout settled";

  FitGridColumns(view);
  int sum = 0;
  for (int c = 0; c < 7; ++c) sum += view.columnWidth(c);
  // Spare width goes to the scrolling columns, a pixel per column and one more left for the lines.
  EXPECT_EQ(sum, client - 4 - 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(view.ColWidth(c), view.TextWidth(Text(c, 1999)) + 15);
  QApplication::processEvents();
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view.FrozenView()->width(), view.columnWidth(0) + view.columnWidth(1) + view.columnWidth(2));
}

// The widest text a column remembers is the one measuring every cell gives,
// through whatever changed the cells, the rows or the font.
TEST_F(StringGridViewTest, WidestTextIsTheWidestCellAfterEveryChange) {
  const auto measured = [this](int col) {
    int widest = 0;
    for (int r = 0; r < view.RowCount(); ++r) widest = std::max(widest, view.TextWidth(view.Cell(col, r)));
    return widest;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"filled", [this] { Fill(4, 30, 1); }},
      {"texts of every kind",
       [this] {
         const std::u16string texts[] = {u"Зондовый", u"Зондовый", u"Müller", u"木材 12", u"5", u"WWWWWWWWWWWW"};
         for (int r = 1; r < 7; ++r) view.SetCell(2, r, texts[r - 1]);
         view.SetCell(3, 0, u"Влажность, %");
       }},
      {"the widest shrinks", [this] { view.SetCell(2, 6, u"W"); }},
      {"the widest is emptied", [this] { view.SetCell(3, 0, u""); }},
      {"fewer rows", [this] { view.SetRowCount(3); }},
      {"header only", [this] { view.SetRowCount(1); }},
      {"more rows and columns",
       [this] {
         view.SetRowCount(12);
         view.SetColCount(6);
         view.SetCell(5, 11, u"Объемный");
       }},
      {"a bigger font",
       [this] {
         QFont big = view.font();
         big.setPointSize(big.pointSize() * 2);
         view.setFont(big);
       }},
      {"typed by the user",
       [this] {
         view.SetEditable(true);
         view.model()->setData(view.model()->index(3, 4), QStringLiteral("a much longer text than before"));
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    for (int c = 0; c < view.ColCount(); ++c) EXPECT_EQ(view.WidestText(c), measured(c)) << c;
    EXPECT_EQ(view.WidestText(view.ColCount()), 0);
  }
}

// Rows that hand out their texts as a table's rows do: short ones in the
// buffer given, longer ones (as a sensor's name) from storage of their own.
class TTextRows : public IGridRows {
 public:
  TTextRows(int cols, int count, int seed) : cols_(cols) {
    const std::u16string kinds[] = {u"Зондовый", u"Müller", u"木材 12", u"e\u0301te", u"", u"WWWW", u"12.3", u"שלום"};
    for (int i = 0; i < cols * count; ++i)
      texts_.push_back(i % 5 == 0 ? tarn2::Text(i % cols, seed + i / cols)
                                  : kinds[size_t(i * 7 + seed) % std::size(kinds)]);
  }
  int Cols() const override { return cols_; }
  int Count() const override { return int(texts_.size()) / cols_; }
  std::u16string_view Text(int col, int row, char16_t* buf) const override {
    const std::u16string& t = texts_[size_t(row) * size_t(cols_) + size_t(col)];
    if (t.size() > 6) return t;
    return {buf, size_t(std::copy(t.begin(), t.end(), buf) - buf)};
  }

 private:
  int cols_;
  std::vector<std::u16string> texts_;
};

// The view shows taken rows as the cells they stand for, through every
// change that follows: the in-memory grid beside it gets the same cells.
TEST_F(StringGridViewTest, RowsTakenReadDrawAndMeasureAsTheirCells) {
  test::TRowsGrid cells;
  const std::vector<std::pair<const char*, std::function<void(IStringGrid&)>>> steps = {
      {"taken",
       [](IStringGrid& g) {
         g.BeginUpdate();
         g.SetRowCount(40);
         g.SetColCount(5);
         g.SetFixedRows(1);
         g.SetFixedCols(1);
         for (int c = 0; c < 5; ++c) g.SetCell(c, 0, Text(c, 0));
         g.SetCell(1, 0, u"a header wider than the texts of its rows");
         for (int r = 1; r < 40; ++r) g.SetCell(4, r, Text(4, r));  // beyond the rows' columns: emptied
         g.SetRows(1, std::make_shared<TTextRows>(4, 39, 0));
         g.EndUpdate();
       }},
      {"a cell among them set",
       [](IStringGrid& g) {
         g.SetCell(2, 10, u"a much longer text than all the others");
         g.SetCell(0, 11, u"");
       }},
      {"taken again over cells, outside an update",
       [](IStringGrid& g) { g.SetRows(1, std::make_shared<TTextRows>(4, 39, 5)); }},
      {"rows cut", [](IStringGrid& g) { g.SetRowCount(20); }},
      {"rows added are empty",
       [](IStringGrid& g) {
         g.SetRowCount(30);
         g.SetCell(1, 25, u"x");
       }},
      {"taken, more than fit", [](IStringGrid& g) { g.SetRows(2, std::make_shared<TTextRows>(9, 100, 11)); }},
      {"more columns", [](IStringGrid& g) { g.SetColCount(7); }},
      {"fewer columns",
       [](IStringGrid& g) {
         g.SetRows(1, std::make_shared<TTextRows>(7, 29, 3));
         g.SetColCount(3);
       }},
      {"no columns, then two",
       [](IStringGrid& g) {
         g.SetColCount(0);
         g.SetColCount(2);
         g.SetCell(1, 29, u"y");
       }},
      {"taken below taken ones, one set among them",
       [](IStringGrid& g) {
         g.SetRows(3, std::make_shared<TTextRows>(2, 10, 7));
         g.SetRows(5, std::make_shared<TTextRows>(2, 20, 8));  // rows 3 and 4 stay
         g.SetCell(0, 20, u"z");
       }},
      {"taken above taken ones", [](IStringGrid& g) { g.SetRows(2, std::make_shared<TTextRows>(2, 30, 9)); }},
      {"taken where there are no columns",
       [](IStringGrid& g) {
         g.SetColCount(0);
         g.SetRows(2, std::make_shared<TTextRows>(3, 5, 0));
         g.SetColCount(3);
         g.SetCell(2, 6, u"w");
       }},
      {"none taken: the grid ends", [](IStringGrid& g) { g.SetRows(1, std::make_shared<TTextRows>(3, 0, 0)); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step(view);
    step(cells);
    ASSERT_EQ(view.RowCount(), cells.RowCount());
    ASSERT_EQ(view.ColCount(), cells.ColCount());
    ASSERT_EQ(view.FixedRows(), cells.FixedRows());
    ASSERT_EQ(view.model()->rowCount(), cells.RowCount() - cells.FixedRows());
    for (int c = 0; c < view.ColCount(); ++c) {
      int widest = 0;
      for (int r = 0; r < view.RowCount(); ++r) {
        ASSERT_EQ(view.Cell(c, r), cells.Cell(c, r)) << c << "," << r;
        widest = std::max(widest, view.TextWidth(cells.Cell(c, r)));
        if (r >= view.FixedRows()) {
          EXPECT_EQ(Shown(r - view.FixedRows(), c), Q(cells.Cell(c, r)));
        }
      }
      EXPECT_EQ(view.WidestText(c), widest) << c;
    }
  }
  // A bigger font: the rows are measured again.
  view.SetRows(1, std::make_shared<TTextRows>(3, 29, 1));
  const int before = view.WidestText(1);
  QFont big = view.font();
  big.setPointSize(big.pointSize() * 2);
  view.setFont(big);
  EXPECT_GT(view.WidestText(1), before);
  for (int c = 0; c < view.ColCount(); ++c) {
    int widest = 0;
    for (int r = 0; r < view.RowCount(); ++r) widest = std::max(widest, view.TextWidth(view.Cell(c, r)));
    EXPECT_EQ(view.WidestText(c), widest) << c;
  }
}

// New widths, from a fit or one by one, are laid out before the cells are
// drawn again, and the cells are drawn once for them, not a second time when
// the table catches up.
TEST_F(StringGridViewTest, NewWidthsAreDrawnOnceAndLaidOutBeforeThat) {
  Fill(4, 200, 1);
  for (int c = 0; c < 4; ++c) view.SetColWidth(c, 300);  // wider than the view: the scroll bars stay
  QTest::qWait(50);
  struct TPaints : QObject {
    QTableView* view;
    int paints = 0, rangeAtFirst = -1;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && paints++ == 0) rangeAtFirst = view->horizontalScrollBar()->maximum();
      return false;
    }
  } paints;
  paints.view = &view;
  view.viewport()->installEventFilter(&paints);
  for (const int width : {250, 200}) {
    SCOPED_TRACE(width);
    paints.paints = 0;
    for (int c = 0; c < 4; ++c) view.SetColWidth(c, width);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until) QApplication::processEvents();
    EXPECT_EQ(paints.paints, 1);
    EXPECT_EQ(paints.rangeAtFirst, view.horizontalScrollBar()->maximum());
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
  }
  view.viewport()->removeEventFilter(&paints);
}

TEST_F(StringGridViewTest, FixedColumnsStayInPlaceWhenScrollingSideways) {
  Fill(7, 100, 2);
  for (int c = 0; c < 7; ++c) view.SetColWidth(c, 150);
  QApplication::processEvents();
  const QTableView* frozen = view.FrozenView();
  ASSERT_TRUE(frozen->isVisible());
  for (int c = 0; c < 7; ++c) EXPECT_EQ(frozen->isColumnHidden(c), c >= 2) << c;
  const QRect before = frozen->geometry();
  EXPECT_EQ(before.width(), 300);
  EXPECT_EQ(before.left(), view.viewport()->geometry().left());

  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  view.verticalScrollBar()->setValue(40);
  QApplication::processEvents();
  EXPECT_GT(view.horizontalScrollBar()->value(), 0);
  EXPECT_EQ(frozen->geometry(), before);
  EXPECT_EQ(frozen->verticalScrollBar()->value(), 40);

  // Moving left from the first scrolling column brings it clear of the fixed ones.
  view.SetSelection({2, 45, 2, 45});
  view.setCurrentIndex(view.model()->index(44, 3));
  Key(&view, Qt::Key_Left);
  EXPECT_EQ(view.currentIndex().column(), 2);
  Key(&view, Qt::Key_Left);
  EXPECT_EQ(view.currentIndex().column(), 2);
  EXPECT_GE(view.visualRect(view.currentIndex()).left(), 300);
}

TEST_F(StringGridViewTest, InputFollowsEnabledAndEditable) {
  Fill(3, 4, 1);
  const QModelIndex data = view.model()->index(0, 1), fixed = view.model()->index(0, 0);
  const struct {
    bool editable, enabled, expect;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    view.SetEditable(c.editable);
    view.SetEnabled(c.enabled);
    EXPECT_EQ(view.Enabled(), c.enabled);
    EXPECT_EQ(bool(data.flags() & Qt::ItemIsEditable), c.expect);
    EXPECT_EQ(view.editTriggers() != QAbstractItemView::NoEditTriggers, c.expect);
    EXPECT_FALSE(fixed.flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(view.isEnabled());  // a read-only grid still scrolls and selects
  }
}

TEST_F(StringGridViewTest, TypedTextIsInTheCellBeforeTheEditorCloses) {
  Fill(3, 4, 1);
  view.SetEditable(true);
  view.SetEnabled(true);
  const QModelIndex index = view.model()->index(1, 2);
  view.setCurrentIndex(index);
  view.edit(index);
  auto* editor =
      qobject_cast<QLineEdit*>(view.indexWidget(index) ? view.indexWidget(index) : QApplication::focusWidget());
  if (!editor) {
    const auto editors = view.viewport()->findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1);
    editor = editors.front();
  }
  editor->selectAll();
  Key(editor, Qt::Key_1, "1");
  Key(editor, Qt::Key_E, "e");
  EXPECT_EQ(view.Cell(2, 2), u"1e");
  EXPECT_EQ(editor->text(), "1e");  // the editor is not reset by its own text coming back

  // Disabling input ends the editing; the typed text stays.
  const QPointer<QLineEdit> open = editor;
  view.SetEnabled(false);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull() || !open->isVisible());
  EXPECT_EQ(view.Cell(2, 2), u"1e");
  EXPECT_EQ(Shown(1, 2), "1e");
}

}  // namespace
}  // namespace tarn2

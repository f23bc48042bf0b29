/*
 * Shows the grid model in a table view with whole-row selection. A second view shares the model
 * and the selection and lies over the left edge to hold the fixed columns in place. Setters change
 * the model's counts at once, but the views learn the new shape only through Publish: right away,
 * or once at the outermost EndUpdate when inside an update, with any selection asked for meanwhile
 * kept in selectionWanted_. Column widths live in widths_ and are pushed to both headers under
 * syncing_, while a user's drag comes back through SectionResized. Changes to the main view's
 * geometry end in LayoutFrozen.
 */
#include "ui/StringGridView.h"

#include <QEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "ui/StringGridModel.h"

namespace tarn2 {

namespace {

// Both views are set up alike so their rows line up. Per-pixel sideways scrolling lets scrollTo
// shift by exactly the width hidden under the fixed columns.
void SetUpTable(QTableView* v) {
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::ContiguousSelection);
  v->setShowGrid(true);
  v->setWordWrap(false);
  v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* rows = v->verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(0);
  rows->setDefaultSectionSize(TStringGridView::kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* cols = v->horizontalHeader();
  cols->setMinimumSectionSize(0);
  cols->setDefaultSectionSize(TStringGridView::kDefaultColWidth);
  cols->setSectionResizeMode(QHeaderView::Interactive);
  cols->setStretchLastSection(false);
  cols->setHighlightSections(false);
  cols->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

TStringGridView::TStringGridView(QWidget* parent)
    : QTableView(parent), model_(new TStringGridModel(this)), frozen_(new QTableView(this)), measure_(font()) {
  setModel(model_);
  auto* delegate = new TLiveCommitDelegate(model_, this);
  delegate->allowed = &CellTextAllowed;
  setItemDelegate(delegate);
  SetUpTable(this);

  // The fixed columns: a second view on the same model and selection, laid
  // over the left edge, without frame, focus or scroll bars of its own.
  frozen_->setModel(model_);
  // Sharing the selection model keeps a row selected in one view selected in the other.
  frozen_->setSelectionModel(selectionModel());
  SetUpTable(frozen_);
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->setFrameShape(QFrame::NoFrame);
  // Edits happen in the main view only.
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->hide();
  // The overlay is drawn above the main view's viewport.
  viewport()->stackUnder(frozen_);

  // Each vertical bar follows the other, so a wheel over the fixed columns scrolls the table too.
  // The loop ends because setValue with an unchanged value emits nothing.
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int col, int, int width) { SectionResized(col, width); });
  // The overlay's header shows only the fixed columns; sizes of its other, hidden sections are
  // ignored.
  connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
    if (col < model_->shownFixedCols) SectionResized(col, width);
  });
  // Columns given new widths are laid out once, before the next paint, and
  // not by the table's own timer after it, which would draw the cells a
  // second time: a posted call comes before the paint, which is posted at a
  // lower priority.
  for (QTableView* v : {static_cast<QTableView*>(this), frozen_}) {
    // columnResized is the table's own slot for this signal; where it cannot be disconnected, the
    // table keeps its own handling.
    const bool moved = QObject::disconnect(v->horizontalHeader(), SIGNAL(sectionResized(int, int, int)), v,
                                           SLOT(columnResized(int, int, int)));
    if (!moved) continue;
    // Every resize repaints at once, but layoutPending_ lets one queued layout serve a whole run
    // of resizes, such as a fit setting every column.
    connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this, v] {
      v->viewport()->update();
      if (layoutPending_) return;
      layoutPending_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            layoutPending_ = false;
            for (QTableView* t : {static_cast<QTableView*>(this), frozen_})
              QMetaObject::invokeMethod(t, "updateGeometries", Qt::DirectConnection);
          },
          Qt::QueuedConnection);
    });
  }

  // Edit triggers and the empty first shape are set up the same way any later change sets them.
  ApplyEditTriggers();
  Publish();
}

TStringGridView::~TStringGridView() = default;

int TStringGridView::ColCount() const { return model_->Cols(); }
int TStringGridView::RowCount() const { return model_->Rows(); }
int TStringGridView::FixedCols() const { return model_->fixedCols; }
int TStringGridView::FixedRows() const { return model_->fixedRows; }

void TStringGridView::SetColCount(int n) {
  n = std::max(n, 0);
  model_->Reshape(n, model_->Rows());
  // New columns start at the default width; columns that remain keep theirs.
  widths_.resize(size_t(n), kDefaultColWidth);
  // At least one scrolling column remains, as with the fixed rows.
  model_->fixedCols = std::min(model_->fixedCols, std::max(n - 1, 0));
  // Inside an update, the shape is shown once at EndUpdate.
  if (updateDepth_ == 0) Publish();
}

void TStringGridView::SetRowCount(int n) {
  n = std::max(n, 0);
  model_->Reshape(model_->Cols(), n);
  // A table without data rows keeps its header row, as an ordinary row.
  model_->fixedRows = std::min(model_->fixedRows, std::max(n - 1, 0));
  if (updateDepth_ == 0) Publish();
}

void TStringGridView::SetFixedCols(int n) {
  // With no columns the upper bound is 0, so the clamp stays valid.
  model_->fixedCols = std::clamp(n, 0, std::max(model_->Cols() - 1, 0));
  if (updateDepth_ == 0) Publish();
}

void TStringGridView::SetFixedRows(int n) {
  model_->fixedRows = std::clamp(n, 0, std::max(model_->Rows() - 1, 0));
  if (updateDepth_ == 0) Publish();
}

std::u16string TStringGridView::Cell(int col, int row) const {
  // This scratch is separate from the one the model keeps for views; it holds texts made for taken
  // rows until ToU16 copies them out.
  TCellScratch scratch;
  return model_->Text(col, row, scratch).ToU16();
}

void TStringGridView::SetRows(int first, std::shared_ptr<const IGridRows> rows) {
  model_->TakeRows(first, std::move(rows));
  model_->fixedRows = std::min(model_->fixedRows, std::max(model_->Rows() - 1, 0));  // as SetRowCount
  if (updateDepth_ == 0) Publish();
}

void TStringGridView::SetCell(int col, int row, std::u16string_view text) {
  if (!model_->Contains(col, row)) return;
  model_->SetText(col, row, text);
  // Inside an update, the reset at EndUpdate shows the cell.
  if (updateDepth_ == 0) model_->CellChanged(col, row);
}

int TStringGridView::ColWidth(int col) const {
  // Columns out of range read as the default width.
  if (col < 0 || col >= int(widths_.size())) return kDefaultColWidth;
  return widths_[size_t(col)];
}

void TStringGridView::SetColWidth(int col, int width) {
  if (col < 0 || col >= int(widths_.size())) return;
  width = std::max(width, 0);
  widths_[size_t(col)] = width;
  // While an update runs, or when the views do not show the column yet, the width is only kept,
  // for Publish to apply.
  if (updateDepth_ > 0 || col >= model_->shownCols) return;
  // This column alone: a fit sets every column in turn.
  syncing_ = true;
  if (columnWidth(col) != width) setColumnWidth(col, width);
  if (col < model_->shownFixedCols && frozen_->columnWidth(col) != width) frozen_->setColumnWidth(col, width);
  syncing_ = false;
  // The overlay's width follows the widths of the fixed columns.
  LayoutFrozen();
}

int TStringGridView::ClientWidth() const { return viewport()->width(); }

int TStringGridView::TextWidth(std::u16string_view text) const { return measure_.TextWidth(text); }

int TStringGridView::WidestText(int col) const {
  if (col < 0 || col >= model_->Cols()) return 0;
  // Negative entries are unmeasured. The memo lives in the model so that SetText, row changes and
  // font changes can clear it.
  std::vector<int>& memo = model_->widest;
  if (memo[size_t(col)] >= 0) return memo[size_t(col)];
  // Taken rows are read once for all their columns still to be measured.
  const bool taken = model_->rows && col < model_->rowsCols;
  // With rowsCols 3 and memo {-1, 40, -1}, asking for column 2 measures columns 0 and 2 in one
  // pass over the taken rows.
  std::vector<int> cols;
  if (taken) {
    for (int c = 0; c < model_->rowsCols; ++c)
      if (memo[size_t(c)] < 0) cols.push_back(c);
  } else {
    cols.push_back(col);
  }
  // Widest returns one width per entry of cols, in the same order.
  const std::vector<int> widest =
      measure_.Widest(model_->cells, taken ? model_->rows.get() : nullptr, taken ? model_->rowsCount : 0, cols);
  for (size_t i = 0; i < cols.size(); ++i) memo[size_t(cols[i])] = widest[i];
  return memo[size_t(col)];
}

void TStringGridView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    measure_.SetFont(font());
    // Every remembered width was measured in the old font.
    model_->widest.assign(model_->widest.size(), -1);
  }
  QTableView::changeEvent(event);
}

void TStringGridView::SetEnabled(bool on) {
  inputEnabled_ = on;
  ApplyEditTriggers();
}

void TStringGridView::SetEditable(bool on) {
  editable_ = on;
  ApplyEditTriggers();
}

void TStringGridView::SetCellLook(TCellLookFn look) {
  model_->cellLook = std::move(look);
  viewport()->update();
}

std::optional<TCellLook> TStringGridView::CellLook(int col, int row) const {
  if (!model_->cellLook || col < model_->fixedCols || row < model_->fixedRows) return std::nullopt;
  return model_->cellLook(col, row);
}

void TStringGridView::SetGreyReadOnly(bool on) {
  model_->greyReadOnly = on;
  viewport()->update();
}

void TStringGridView::ApplyEditTriggers() {
  const bool edit = editable_ && inputEnabled_;
  // Only the grey colouring depends on editability, so a repaint is needed only when it is on and
  // editability changes.
  if (model_->greyReadOnly && model_->cellsEditable != edit) viewport()->update();
  model_->cellsEditable = edit;
  // AnyKeyPressed lets typing start an edit.
  setEditTriggers(edit ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
  // An editor left open would still take input; what it holds is already in the cell.
  auto* delegate = static_cast<TLiveCommitDelegate*>(itemDelegate());
  if (!edit && state() == EditingState && delegate->editor)
    closeEditor(delegate->editor, QAbstractItemDelegate::NoHint);
}

TGridRect TStringGridView::Selection() const {
  // While an update runs, the selection asked for is reported as it stands, not the one still
  // shown.
  if (pendingSelection_) return selectionWanted_;
  const int fixedRows = model_->shownFixedRows;
  // The columns always span from the first data column to the last column; only the rows come from
  // the view. Without a selection or a current cell, the first data row is reported.
  TGridRect r{model_->shownFixedCols, fixedRows, std::max(model_->shownCols - 1, 0), fixedRows};
  const QItemSelection sel = selectionModel()->selection();
  if (!sel.isEmpty()) {
    int top = sel.front().top(), bottom = sel.front().bottom();
    // Several ranges are merged into one span, from the topmost row to the bottommost.
    for (const QItemSelectionRange& range : sel) {
      top = std::min(top, range.top());
      bottom = std::max(bottom, range.bottom());
    }
    r.Top = top + fixedRows;
    r.Bottom = bottom + fixedRows;
  } else if (currentIndex().isValid()) {
    r.Top = r.Bottom = currentIndex().row() + fixedRows;
  }
  return r;
}

void TStringGridView::SetSelection(const TGridRect& r) {
  if (updateDepth_ > 0) {
    // Rows being filled are not shown yet: select them once they are.
    pendingSelection_ = true;
    selectionWanted_ = r;
    return;
  }
  SelectRows(r.Top, r.Bottom, r.Left);
}

void TStringGridView::SelectRows(int top, int bottom, int col) {
  const int dataRows = model_->rowCount();
  const int cols = model_->shownCols;
  // With no data rows or no columns, nothing can be selected.
  if (dataRows <= 0 || cols <= 0) {
    selectionModel()->clear();
    return;
  }
  const int fixedRows = model_->shownFixedRows;
  // Grid rows become view rows and are clamped: with one fixed row and ten data rows, top 0
  // becomes row 0 and bottom 50 becomes row 9. The bottom never lies above the top, and the
  // current column stays among the data columns.
  const int t = std::clamp(top - fixedRows, 0, dataRows - 1);
  const int b = std::clamp(bottom - fixedRows, t, dataRows - 1);
  const int c = std::clamp(col, model_->shownFixedCols, cols - 1);
  // Moves made by the program do not reach OnSelectCell.
  quietMove_ = true;
  selectionModel()->setCurrentIndex(model_->index(t, c), QItemSelectionModel::NoUpdate);
  // Whole rows across every column are selected. The current index is set separately with NoUpdate
  // so that it does not change the selection.
  selectionModel()->select(QItemSelection(model_->index(t, 0), model_->index(b, cols - 1)),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  quietMove_ = false;
}

void TStringGridView::BeginUpdate() {
  // Calls nest; painting stops at the outermost one.
  if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TStringGridView::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  Publish();
  setUpdatesEnabled(true);
}

void TStringGridView::Publish() {
  // The selection stays on the same grid rows, as far as they still exist.
  const TGridRect keep = Selection();
  // Selection() is read before the reset, which clears the view's selection. Any pending request
  // is already in keep, so it is dropped here.
  pendingSelection_ = false;
  // The reset can move the current cell, and that move is not the user's.
  quietMove_ = true;
  model_->Publish();
  quietMove_ = false;

  const int cols = model_->shownCols, fixedCols = model_->shownFixedCols;
  const bool header = model_->shownFixedRows > 0;
  // The header exists only to show fixed rows.
  horizontalHeader()->setVisible(header);
  frozen_->horizontalHeader()->setVisible(header);
  // The overlay shows only the fixed columns.
  for (int c = 0; c < cols; ++c) frozen_->setColumnHidden(c, c >= fixedCols);
  frozen_->setVisible(fixedCols > 0);
  ApplyWidths();
  // SelectRows clamps the kept selection to the new shape.
  SelectRows(keep.Top, keep.Bottom, keep.Left);
  // Lay out now, so that the client width already reflects the scroll bars.
  executeDelayedItemsLayout();
  LayoutFrozen();
}

void TStringGridView::ApplyWidths() {
  // syncing_ stops these sets from coming back through SectionResized as drags.
  syncing_ = true;
  const int cols = std::min(model_->shownCols, int(widths_.size()));
  for (int c = 0; c < cols; ++c) {
    setColumnWidth(c, widths_[size_t(c)]);
    if (c < model_->shownFixedCols) frozen_->setColumnWidth(c, widths_[size_t(c)]);
  }
  syncing_ = false;
  LayoutFrozen();
}

void TStringGridView::SectionResized(int col, int width) {
  if (syncing_ || col < 0 || col >= int(widths_.size()) || col >= model_->shownCols) return;
  // Dragged by the user, in either view.
  widths_[size_t(col)] = width;
  syncing_ = true;
  // The size is mirrored into the other view so both show the column alike.
  if (columnWidth(col) != width) setColumnWidth(col, width);
  if (col < model_->shownFixedCols && frozen_->columnWidth(col) != width) frozen_->setColumnWidth(col, width);
  syncing_ = false;
  LayoutFrozen();
}

int TStringGridView::FrozenWidth() const {
  int w = 0;
  // Measured in the main view, whose widths the overlay copies.
  for (int c = 0; c < model_->shownFixedCols; ++c) w += columnWidth(c);
  return w;
}

void TStringGridView::LayoutFrozen() {
  if (model_->shownFixedCols <= 0) return;
  const QRect port = viewport()->geometry();
  // The overlay starts at the header's top, so its own header covers the fixed columns' header
  // sections, and it reaches the viewport's bottom. It is never wider than the viewport.
  const int top = horizontalHeader()->isVisible() ? horizontalHeader()->geometry().top() : port.top();
  frozen_->setGeometry(port.left(), top, std::min(FrozenWidth(), port.width()), port.bottom() + 1 - top);
}

// The event is the viewport's: it also comes when only a scroll bar changes.
void TStringGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  LayoutFrozen();
  // Only a change of width is reported, since that is the room the cells have for fitting.
  if (OnClientWidthChanged && event->size().width() != event->oldSize().width()) OnClientWidthChanged();
}

void TStringGridView::updateGeometries() {
  QTableView::updateGeometries();
  // The base class places the header and the viewport; the overlay follows them.
  LayoutFrozen();
}

void TStringGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* bar = horizontalScrollBar();
  const int before = bar->value();
  QTableView::scrollTo(index, hint);
  if (index.column() < model_->shownFixedCols) {
    bar->setValue(before);  // fixed columns never scroll
    return;
  }
  // Keep the cell clear of the fixed columns laid over the left edge.
  const int hidden = FrozenWidth() - visualRect(index).left();
  // With fixed columns 100 pixels wide and the cell's left edge at 60, 40 pixels lie under them,
  // and the bar goes back by 40.
  if (hidden > 0) bar->setValue(bar->value() - hidden);
}

QModelIndex TStringGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex next = QTableView::moveCursor(action, modifiers);
  // The current cell stays out of the fixed columns while there are others.
  const int fixedCols = model_->shownFixedCols;
  // A move that would land in a fixed column, such as Home, goes to the first data column of the
  // same row instead.
  if (next.isValid() && next.column() < fixedCols && fixedCols < model_->shownCols)
    next = model_->index(next.row(), fixedCols);
  return next;
}

void TStringGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only the user's moves are reported, with the view row turned into a grid row.
  if (!quietMove_ && current.isValid() && OnSelectCell)
    OnSelectCell(current.column(), current.row() + model_->shownFixedRows);
}

}  // namespace tarn2

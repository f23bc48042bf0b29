#include "ui/StringGridView.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "ui/GridCells.h"

namespace tarn2 {

// Cells of the whole grid, fixed rows included. The views see the shape as
// it was at the last reset (the "shown" counts), so that a fill between
// BeginUpdate and EndUpdate never shows them a half-changed table.
class TStringGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int fixedCols = 0, fixedRows = 0;
  int shownCols = 0, shownRows = 0, shownFixedCols = 0, shownFixedRows = 0;
  TGridCells cells;
  // By column, the width of its widest text; negative until measured.
  std::vector<int> widest;
  bool cellsEditable = true;
  bool liveEdit = false;  // text still being typed: the editor already shows it

  // Rows whose texts are made when read (see IStringGrid::SetRows): rows
  // [rowsFirst, rowsFirst + rowsCount), from their first rowsCols columns;
  // their other columns are empty. The cells hold the other rows only.
  std::shared_ptr<const IGridRows> rows;
  int rowsFirst = 0, rowsCount = 0, rowsCols = 0;

  int Cols() const { return cells.Cols(); }
  int Rows() const { return cells.Rows() + (rows ? rowsCount : 0); }
  bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < Cols() && row < Rows(); }
  bool Taken(int row) const { return rows && row >= rowsFirst && row - rowsFirst < rowsCount; }
  // The cells' row of a grid row that is not taken.
  int CellRow(int row) const { return rows && row >= rowsFirst + rowsCount ? row - rowsCount : row; }

  void Reshape(int newCols, int newRows) {
    newCols = std::max(newCols, 0);
    newRows = std::max(newRows, 0);
    // Rows that go may have held the widest texts; new cells are empty.
    if (newRows < Rows()) widest.assign(widest.size(), -1);
    widest.resize(size_t(newCols), 0);
    // Taken rows and columns that go leave the rows' texts with them.
    int taken = 0;
    if (rows) {
      // Without columns there is nothing to show from them.
      taken = newCols == 0 ? 0 : std::clamp(newRows - rowsFirst, 0, rowsCount);
      rowsCount = taken;
      rowsCols = std::min(rowsCols, newCols);
      if (taken == 0) rows.reset();
    }
    cells.Reshape(newCols, newRows - taken);
  }

  void TakeRows(int first, std::shared_ptr<const IGridRows> taken) {
    first = std::clamp(first, 0, Rows());
    // Rows taken before go with the rows from `first` on; those above it stay.
    if (rows && rowsFirst >= first)
      rows.reset();
    else
      MakeCells();
    cells.Reshape(Cols(), first);
    widest.assign(widest.size(), -1);
    const int count = taken ? std::min(taken->Count(), INT_MAX - first) : 0;
    if (count <= 0) return;
    if (Cols() == 0 || taken->Cols() <= 0) {
      cells.InsertRows(first, count);  // nothing of theirs to show
      return;
    }
    rowsFirst = first;
    rowsCount = count;
    rowsCols = std::min(taken->Cols(), Cols());
    rows = std::move(taken);
  }

  // The rows' texts become cells: a cell among them is about to change.
  void MakeCells() {
    if (!rows) return;
    const std::shared_ptr<const IGridRows> made = std::move(rows);
    rows.reset();
    cells.InsertRows(rowsFirst, rowsCount);
    std::vector<IGridRows::TBuf> bufs(static_cast<size_t>(rowsCols));
    std::vector<std::u16string_view> texts(static_cast<size_t>(rowsCols));
    for (int r = 0; r < rowsCount; ++r) {
      made->RowTexts(r, rowsCols, bufs.data(), texts.data());
      for (int c = 0; c < rowsCols; ++c) cells.Set(c, rowsFirst + r, texts[size_t(c)]);
    }
  }

  TCellText Text(int col, int row, TCellScratch& scratch) const {
    if (!Contains(col, row)) return {};
    if (!Taken(row)) return cells.Text(col, CellRow(row), scratch);
    if (col >= rowsCols) return {};
    scratch.wide.resize(IGridRows::kTextMax);
    const std::u16string_view text = rows->Text(col, row - rowsFirst, scratch.wide.data());
    TCellText t;
    t.wide = text.data();
    t.size = text.size();
    return t;
  }

  void SetText(int col, int row, std::u16string_view text) {
    if (!Contains(col, row)) return;
    if (Taken(row)) MakeCells();
    cells.Set(col, CellRow(row), text);
    widest[size_t(col)] = -1;
  }

  QString Shown(int col, int row) const {
    const TCellText t = Text(col, row, scratch_);
    if (t.wide) return QString(reinterpret_cast<const QChar*>(t.wide), qsizetype(t.size));
    return QString::fromLatin1(reinterpret_cast<const char*>(t.narrow), qsizetype(t.size));
  }

  void Publish() {
    beginResetModel();
    shownCols = Cols();
    shownRows = Rows();
    shownFixedCols = fixedCols;
    shownFixedRows = fixedRows;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : shownRows - shownFixedRows;
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shownCols; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Shown(index.column(), index.row() + shownFixedRows);
    if (role == Qt::BackgroundRole && index.column() < shownFixedCols) return QPalette().button();
    return {};
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row() + shownFixedRows;
    if (!Contains(index.column(), row)) return false;
    const QString text = value.toString();
    SetText(index.column(), row, {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())});
    if (!liveEdit) emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || shownFixedRows <= 0) return {};
    QStringList lines;
    for (int r = 0; r < shownFixedRows; ++r) lines << Shown(section, r);
    return lines.join(u'\n');
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellsEditable && index.column() >= shownFixedCols) f |= Qt::ItemIsEditable;
    return f;
  }

  void CellChanged(int col, int row) {
    if (col >= shownCols || row >= shownRows) return;
    if (row < shownFixedRows) {
      emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
      const QModelIndex i = index(row - shownFixedRows, col);
      emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
  }

 private:
  mutable TCellScratch scratch_;
};

namespace {

// Every key typed in a cell reaches the cell text at once, so that whoever
// reads the grid while a cell is still being edited gets what the user sees.
class TLiveCommitDelegate : public QStyledItemDelegate {
 public:
  TLiveCommitDelegate(TStringGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      connect(line, &QLineEdit::textEdited, this, [this, line] {
        model_->liveEdit = true;
        emit const_cast<TLiveCommitDelegate*>(this)->commitData(line);
        model_->liveEdit = false;
      });
    }
    editor = w;
    return w;
  }

  mutable QPointer<QWidget> editor;

 private:
  TStringGridModel* model_;
};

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
    : QTableView(parent), model_(new TStringGridModel(this)), frozen_(new QTableView(this)) {
  setModel(model_);
  setItemDelegate(new TLiveCommitDelegate(model_, this));
  SetUpTable(this);

  // The fixed columns: a second view on the same model and selection, laid
  // over the left edge, without frame, focus or scroll bars of its own.
  frozen_->setModel(model_);
  frozen_->setSelectionModel(selectionModel());
  SetUpTable(frozen_);
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->setFrameShape(QFrame::NoFrame);
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->hide();
  viewport()->stackUnder(frozen_);

  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int col, int, int width) { SectionResized(col, width); });
  connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
    if (col < model_->shownFixedCols) SectionResized(col, width);
  });
  // Columns given new widths are laid out once, before the next paint, and
  // not by the table's own timer after it, which would draw the cells a
  // second time: a posted call comes before the paint, which is posted at a
  // lower priority.
  for (QTableView* v : {static_cast<QTableView*>(this), frozen_}) {
    const bool moved = QObject::disconnect(v->horizontalHeader(), SIGNAL(sectionResized(int, int, int)), v,
                                           SLOT(columnResized(int, int, int)));
    if (!moved) continue;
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
  widths_.resize(size_t(n), kDefaultColWidth);
  // At least one scrolling column remains, as with the fixed rows.
  model_->fixedCols = std::min(model_->fixedCols, std::max(n - 1, 0));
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
  model_->fixedCols = std::clamp(n, 0, std::max(model_->Cols() - 1, 0));
  if (updateDepth_ == 0) Publish();
}

void TStringGridView::SetFixedRows(int n) {
  model_->fixedRows = std::clamp(n, 0, std::max(model_->Rows() - 1, 0));
  if (updateDepth_ == 0) Publish();
}

std::u16string TStringGridView::Cell(int col, int row) const {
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
  if (updateDepth_ == 0) model_->CellChanged(col, row);
}

int TStringGridView::ColWidth(int col) const {
  if (col < 0 || col >= int(widths_.size())) return kDefaultColWidth;
  return widths_[size_t(col)];
}

void TStringGridView::SetColWidth(int col, int width) {
  if (col < 0 || col >= int(widths_.size())) return;
  width = std::max(width, 0);
  widths_[size_t(col)] = width;
  if (updateDepth_ > 0 || col >= model_->shownCols) return;
  // This column alone: a fit sets every column in turn.
  syncing_ = true;
  if (columnWidth(col) != width) setColumnWidth(col, width);
  if (col < model_->shownFixedCols && frozen_->columnWidth(col) != width) frozen_->setColumnWidth(col, width);
  syncing_ = false;
  LayoutFrozen();
}

int TStringGridView::ClientWidth() const { return viewport()->width(); }

namespace {
// Below the Hebrew block, combining marks aside, a text is as wide as the
// sum of its characters' advances (kerning only narrows it).
constexpr char16_t kCached = 0x0590;
constexpr bool Summed(char16_t ch) { return ch < kCached && (ch < 0x0300 || ch >= 0x0370); }
}  // namespace

float TStringGridView::Advance(char16_t ch) const {
  if (advances_.empty()) advances_.assign(kCached, -1.0f);
  float& advance = advances_[ch];
  if (advance < 0) advance = float(QFontMetricsF(font()).horizontalAdvance(QChar(ch)));
  return advance;
}

int TStringGridView::TextWidth(std::u16string_view text) const {
  double width = 0;
  for (const char16_t ch : text) {
    if (!Summed(ch))
      return QFontMetrics(font()).horizontalAdvance(
          QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
    width += Advance(ch);
  }
  return int(std::ceil(width));
}

namespace {

// The width of a text from the advances of its characters, as TextWidth
// reckons it; a text with a character without a known advance goes to
// `other`.
template <class Unit, class Other>
int SumOfAdvances(const Unit* text, size_t size, const float* advances, Other&& other) {
  double sum = 0;
  for (size_t i = 0; i < size; ++i) {
    const char16_t ch = text[i];
    const float advance = Summed(ch) ? advances[ch] : -1.0f;
    if (advance < 0) return other();
    sum += advance;
  }
  return int(std::ceil(sum));
}

struct TU16Hash {
  using is_transparent = void;
  size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

// Below this many rows, measuring them on a second thread costs more than
// it saves.
constexpr int kRowsForTwoThreads = 16384;
// Rows measured first on the window's thread, so that the advances of the
// characters in use are known before the rest is shared out.
constexpr int kRowsFirst = 256;

// The keys of a column met so far.
class TKeySet {
 public:
  bool Contains(uint64_t key) const {
    for (size_t i = Slot(key);; i = Next(i)) {
      if (slots_[i] == key) return true;
      if (slots_[i] == IGridRows::kNoKey) return false;
    }
  }
  // Of a key not in the set.
  void Insert(uint64_t key) {
    size_t i = Slot(key);
    while (slots_[i] != IGridRows::kNoKey) i = Next(i);
    slots_[i] = key;
    if (++size_ * 2 > slots_.size()) Grow();
  }

 private:
  size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_)); }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Grow() {
    std::vector<uint64_t> old(size_t(2) << bits_, IGridRows::kNoKey);
    old.swap(slots_);
    ++bits_;
    size_ = 0;
    for (const uint64_t key : old)
      if (key != IGridRows::kNoKey) Insert(key);
  }

  int bits_ = 4;
  std::vector<uint64_t> slots_ = std::vector<uint64_t>(size_t(1) << bits_, IGridRows::kNoKey);
  size_t size_ = 0;
};

// A text of characters whose advances add up to its width.
bool Plain(std::u16string_view text) { return std::all_of(text.begin(), text.end(), Summed); }

// The widest text of each of the columns given, over rows [from, to), into
// widest; width(text, row, column) gives a text's width. With keys, a cell
// whose key was met in its column is not read: when the ten digits are
// equally wide, so is its text (a text that needs shaping is read always).
template <class Width>
void WidestOfRows(const IGridRows& rows, const std::vector<int>& cols, int from, int to, bool keyed,
                  std::vector<int>& widest, Width&& width) {
  const int shown = cols.empty() ? 0 : cols.back() + 1;
  std::vector<uint64_t> keys(static_cast<size_t>(shown));
  if (keyed && from < to && rows.RowKeys(from, shown, keys.data())) {
    std::vector<TKeySet> met(cols.size());
    IGridRows::TBuf buf;
    for (int r = from; r < to; ++r) {
      rows.RowKeys(r, shown, keys.data());
      for (size_t i = 0; i < cols.size(); ++i) {
        const uint64_t key = keys[size_t(cols[i])];
        const bool hasKey = key != IGridRows::kNoKey;
        if (hasKey && met[i].Contains(key)) continue;
        const std::u16string_view text = rows.Text(cols[i], r, buf.data());
        if (!text.empty()) widest[i] = std::max(widest[i], width(text, r, cols[i]));
        if (hasKey && Plain(text)) met[i].Insert(key);
      }
    }
    return;
  }
  std::vector<IGridRows::TBuf> bufs(static_cast<size_t>(shown));
  std::vector<std::u16string_view> texts(static_cast<size_t>(shown));
  for (int r = from; r < to; ++r) {
    rows.RowTexts(r, shown, bufs.data(), texts.data());
    for (size_t i = 0; i < cols.size(); ++i) {
      const std::u16string_view text = texts[size_t(cols[i])];
      if (!text.empty()) widest[i] = std::max(widest[i], width(text, r, cols[i]));
    }
  }
}

}  // namespace

int TStringGridView::WidestText(int col) const {
  if (col < 0 || col >= model_->Cols()) return 0;
  if (model_->widest[size_t(col)] >= 0) return model_->widest[size_t(col)];
  if (advances_.empty()) advances_.assign(kCached, -1.0f);
  // Texts whose characters have no advance known yet are measured once each.
  std::unordered_map<std::u16string, int, TU16Hash, std::equal_to<>> measured;
  const auto width = [&](std::u16string_view text) {
    return SumOfAdvances(text.data(), text.size(), advances_.data(), [&] {
      auto known = measured.find(text);
      if (known == measured.end()) known = measured.emplace(text, TextWidth(text)).first;
      return known->second;
    });
  };
  // The cells of a column; a shared text is measured once.
  std::vector<int> sharedWidth(model_->cells.SharedLimit(), -1);
  TCellScratch scratch;
  const auto widestCell = [&](int c) {
    std::fill(sharedWidth.begin(), sharedWidth.end(), -1);
    int widest = 0;
    for (int r = 0, rows = model_->cells.Rows(); r < rows; ++r) {
      const TCellText t = model_->cells.Text(c, r, scratch);
      if (t.empty()) continue;
      int w;
      if (t.shared != 0 && sharedWidth[t.shared] >= 0) {
        w = sharedWidth[t.shared];
      } else if (t.narrow) {
        w = SumOfAdvances(t.narrow, t.size, advances_.data(), [&] { return TextWidth(t.ToU16()); });
      } else {
        w = width({t.wide, t.size});
      }
      if (t.shared != 0) sharedWidth[t.shared] = w;
      widest = std::max(widest, w);
    }
    return widest;
  };
  if (!model_->rows || col >= model_->rowsCols) return model_->widest[size_t(col)] = widestCell(col);

  // Taken rows are read once for all their columns still to be measured.
  std::vector<int> cols;
  for (int c = 0; c < model_->rowsCols; ++c)
    if (model_->widest[size_t(c)] < 0) cols.push_back(c);
  std::vector<int> widest(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) widest[i] = widestCell(cols[i]);
  const IGridRows& rows = *model_->rows;
  const int count = model_->rowsCount;
  // Cells of one key differ at most in their digits: equally wide when the
  // ten digits are.
  bool keyed = true;
  for (char16_t d = u'1'; d <= u'9'; ++d) keyed = keyed && Advance(d) == Advance(u'0');
  const auto here = [&](std::u16string_view text, int, int) { return width(text); };
  if (count < kRowsForTwoThreads) {
    WidestOfRows(rows, cols, 0, count, keyed, widest, here);
  } else {
    // A large table: half of what is left is measured on a second thread,
    // from a copy of the advances known by then; a text with a character
    // not among them is left to this thread.
    WidestOfRows(rows, cols, 0, kRowsFirst, keyed, widest, here);
    const std::vector<float> known = advances_;
    std::vector<int> otherWidest(cols.size(), 0);
    std::vector<std::pair<int, int>> left;  // row, column
    const int middle = kRowsFirst + (count - kRowsFirst) / 2;
    bool otherDone = false;
    const auto measureOther = [&]() noexcept {
      try {
        WidestOfRows(rows, cols, middle, count, keyed, otherWidest, [&](std::u16string_view text, int row, int c) {
          return SumOfAdvances(text.data(), text.size(), known.data(), [&] {
            left.emplace_back(row, c);
            return 0;
          });
        });
        otherDone = true;
      } catch (...) {
        // Out of memory there: that half is measured here.
      }
    };
    std::thread other;
    try {
      other = std::thread(measureOther);
    } catch (const std::system_error&) {
      measureOther();  // no second thread to be had
    }
    // Joined however the half measured here ends.
    struct TJoin {
      std::thread& thread;
      ~TJoin() {
        if (thread.joinable()) thread.join();
      }
    } join{other};
    WidestOfRows(rows, cols, kRowsFirst, middle, keyed, widest, here);
    if (other.joinable()) other.join();
    if (!otherDone) {
      left.clear();
      std::fill(otherWidest.begin(), otherWidest.end(), 0);
      WidestOfRows(rows, cols, middle, count, keyed, otherWidest, here);
    }
    for (size_t i = 0; i < cols.size(); ++i) widest[i] = std::max(widest[i], otherWidest[i]);
    IGridRows::TBuf buf;
    for (const auto [row, c] : left) {
      const size_t i = size_t(std::find(cols.begin(), cols.end(), c) - cols.begin());
      widest[i] = std::max(widest[i], width(rows.Text(c, row, buf.data())));
    }
  }
  for (size_t i = 0; i < cols.size(); ++i) model_->widest[size_t(cols[i])] = widest[i];
  return model_->widest[size_t(col)];
}

void TStringGridView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    advances_.clear();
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

void TStringGridView::ApplyEditTriggers() {
  const bool edit = editable_ && inputEnabled_;
  model_->cellsEditable = edit;
  setEditTriggers(edit ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
  // An editor left open would still take input; what it holds is already in the cell.
  auto* delegate = static_cast<TLiveCommitDelegate*>(itemDelegate());
  if (!edit && state() == EditingState && delegate->editor)
    closeEditor(delegate->editor, QAbstractItemDelegate::NoHint);
}

TGridRect TStringGridView::Selection() const {
  if (pendingSelection_) return selectionWanted_;
  const int fixedRows = model_->shownFixedRows;
  TGridRect r{model_->shownFixedCols, fixedRows, std::max(model_->shownCols - 1, 0), fixedRows};
  const QItemSelection sel = selectionModel()->selection();
  if (!sel.isEmpty()) {
    int top = sel.front().top(), bottom = sel.front().bottom();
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
  if (dataRows <= 0 || cols <= 0) {
    selectionModel()->clear();
    return;
  }
  const int fixedRows = model_->shownFixedRows;
  const int t = std::clamp(top - fixedRows, 0, dataRows - 1);
  const int b = std::clamp(bottom - fixedRows, t, dataRows - 1);
  const int c = std::clamp(col, model_->shownFixedCols, cols - 1);
  quietMove_ = true;
  selectionModel()->setCurrentIndex(model_->index(t, c), QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(model_->index(t, 0), model_->index(b, cols - 1)),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  quietMove_ = false;
}

void TStringGridView::BeginUpdate() {
  if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TStringGridView::EndUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  Publish();
  setUpdatesEnabled(true);
}

void TStringGridView::Publish() {
  // The selection stays on the same grid rows, as far as they still exist.
  const TGridRect keep = Selection();
  pendingSelection_ = false;
  quietMove_ = true;
  model_->Publish();
  quietMove_ = false;

  const int cols = model_->shownCols, fixedCols = model_->shownFixedCols;
  const bool header = model_->shownFixedRows > 0;
  horizontalHeader()->setVisible(header);
  frozen_->horizontalHeader()->setVisible(header);
  for (int c = 0; c < cols; ++c) frozen_->setColumnHidden(c, c >= fixedCols);
  frozen_->setVisible(fixedCols > 0);
  ApplyWidths();
  SelectRows(keep.Top, keep.Bottom, keep.Left);
  // Lay out now, so that the client width already reflects the scroll bars.
  executeDelayedItemsLayout();
  LayoutFrozen();
}

void TStringGridView::ApplyWidths() {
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
  if (columnWidth(col) != width) setColumnWidth(col, width);
  if (col < model_->shownFixedCols && frozen_->columnWidth(col) != width) frozen_->setColumnWidth(col, width);
  syncing_ = false;
  LayoutFrozen();
}

int TStringGridView::FrozenWidth() const {
  int w = 0;
  for (int c = 0; c < model_->shownFixedCols; ++c) w += columnWidth(c);
  return w;
}

void TStringGridView::LayoutFrozen() {
  if (model_->shownFixedCols <= 0) return;
  const QRect port = viewport()->geometry();
  const int top = horizontalHeader()->isVisible() ? horizontalHeader()->geometry().top() : port.top();
  frozen_->setGeometry(port.left(), top, std::min(FrozenWidth(), port.width()), port.bottom() + 1 - top);
}

// The event is the viewport's: it also comes when only a scroll bar changes.
void TStringGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  LayoutFrozen();
  if (OnClientWidthChanged && event->size().width() != event->oldSize().width()) OnClientWidthChanged();
}

void TStringGridView::updateGeometries() {
  QTableView::updateGeometries();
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
  if (hidden > 0) bar->setValue(bar->value() - hidden);
}

QModelIndex TStringGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex next = QTableView::moveCursor(action, modifiers);
  // The current cell stays out of the fixed columns while there are others.
  const int fixedCols = model_->shownFixedCols;
  if (next.isValid() && next.column() < fixedCols && fixedCols < model_->shownCols)
    next = model_->index(next.row(), fixedCols);
  return next;
}

void TStringGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!quietMove_ && current.isValid() && OnSelectCell)
    OnSelectCell(current.column(), current.row() + model_->shownFixedRows);
}

}  // namespace tarn2

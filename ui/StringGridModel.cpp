/*
 * Keeps the grid's texts in two stores: cells for ordinary rows and, optionally, one block of rows
 * whose texts an IGridRows gives on demand. Taken and CellRow map every grid row to one store or
 * the other. Any write into the block first turns the whole block into cells through MakeCells. Qt
 * views read only through the shown counts set by Publish; fixed rows are moved into the
 * horizontal header and fixed columns are painted as buttons. The delegate commits each edited key
 * through setData and sets liveEdit while it does, so no second dataChanged is sent.
 */
#include "ui/StringGridModel.h"

#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <utility>

namespace tarn2 {

void TStringGridModel::Reshape(int newCols, int newRows) {
  newCols = std::max(newCols, 0);
  newRows = std::max(newRows, 0);
  // Rows that go may have held the widest texts; new cells are empty.
  if (newRows < Rows()) widest.assign(widest.size(), -1);
  // New columns start measured at 0, since every cell of them is empty; remembered widths of
  // existing columns survive unless rows went.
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

void TStringGridModel::TakeRows(int first, std::shared_ptr<const IGridRows> taken) {
  // A first beyond the grid becomes Rows(), so rows can only be appended.
  first = std::clamp(first, 0, Rows());
  // Rows taken before go with the rows from `first` on; those above it stay.
  if (rows && rowsFirst >= first)
    rows.reset();
  else
    MakeCells();
  // A block starting above first was turned into cells just before, so its rows above first keep
  // their texts; every row from first on now goes.
  cells.Reshape(Cols(), first);
  widest.assign(widest.size(), -1);
  // Capping at INT_MAX - first keeps Rows() from overflowing int.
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

void TStringGridModel::MakeCells() {
  if (!rows) return;
  // The block is moved out first so that Taken and CellRow stop mapping rows into it while its
  // texts are copied. InsertRows then opens its rowsCount empty rows at rowsFirst, and columns
  // from rowsCols on stay empty.
  const std::shared_ptr<const IGridRows> made = std::move(rows);
  rows.reset();
  cells.InsertRows(rowsFirst, rowsCount);
  // One buffer and one view per column, reused by RowTexts for every row.
  std::vector<IGridRows::TBuf> bufs(static_cast<size_t>(rowsCols));
  std::vector<std::u16string_view> texts(static_cast<size_t>(rowsCols));
  for (int r = 0; r < rowsCount; ++r) {
    made->RowTexts(r, rowsCols, bufs.data(), texts.data());
    for (int c = 0; c < rowsCols; ++c) cells.Set(c, rowsFirst + r, texts[size_t(c)]);
  }
}

TCellText TStringGridModel::Text(int col, int row, TCellScratch& scratch) const {
  if (!Contains(col, row)) return {};
  if (!Taken(row)) return cells.Text(col, CellRow(row), scratch);
  if (col >= rowsCols) return {};
  // A taken row's text may be written into scratch, sized for the longest text a row can give, so
  // the result must be read before scratch is used again.
  scratch.wide.resize(IGridRows::kTextMax);
  const std::u16string_view text = rows->Text(col, row - rowsFirst, scratch.wide.data());
  TCellText t;
  t.wide = text.data();
  t.size = text.size();
  return t;
}

void TStringGridModel::SetText(int col, int row, std::u16string_view text) {
  if (!Contains(col, row)) return;
  // A write into the block turns all of it into cells, not just this row.
  if (Taken(row)) MakeCells();
  cells.Set(col, CellRow(row), text);
  // Only this column's remembered width goes stale.
  widest[size_t(col)] = -1;
}

QString TStringGridModel::Shown(int col, int row) const {
  const TCellText t = Text(col, row, scratch_);
  // A non-null wide pointer marks UTF-16 text; otherwise the bytes are read as Latin-1.
  if (t.wide) return QString(reinterpret_cast<const QChar*>(t.wide), qsizetype(t.size));
  return QString::fromLatin1(reinterpret_cast<const char*>(t.narrow), qsizetype(t.size));
}

void TStringGridModel::Publish() {
  beginResetModel();
  shownCols = Cols();
  shownRows = Rows();
  shownFixedCols = fixedCols;
  shownFixedRows = fixedRows;
  endResetModel();
}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
  // Fixed rows appear in the header, so views see only the rows below them, and every row index
  // from a view is offset by shownFixedRows.
  return parent.isValid() ? 0 : shownRows - shownFixedRows;
}

int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + shownFixedRows;
  // A look applies only to data columns. It replaces the display text with the text followed by a
  // space and its mark. The edit role below still gives the bare text, so the mark never enters an
  // editor.
  if (cellLook && index.column() >= shownFixedCols && (role == Qt::DisplayRole || role == Qt::BackgroundRole ||
                                                        role == Qt::ForegroundRole))
    if (const std::optional<TCellLook> look = cellLook(index.column(), row)) {
      if (role == Qt::BackgroundRole) return look->background;
      if (role == Qt::ForegroundRole) return look->foreground;
      const QString text = Shown(index.column(), row);
      return look->mark.isEmpty() ? text : text + QLatin1Char(' ') + look->mark;
    }
  if (role == Qt::DisplayRole || role == Qt::EditRole) return Shown(index.column(), row);
  // Fixed columns are painted like buttons.
  if (role == Qt::BackgroundRole && index.column() < shownFixedCols) return QPalette().button();
  if (role == Qt::ForegroundRole && greyReadOnly && !cellsEditable && index.column() >= shownFixedCols)
    return QPalette().brush(QPalette::Disabled, QPalette::Text);
  return {};
}

bool TStringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const int row = index.row() + shownFixedRows;
  if (!Contains(index.column(), row)) return false;
  const QString text = value.toString();
  SetText(index.column(), row, {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())});
  // While keys are being typed, the editor already holds the text, so views are told only of edits
  // committed in other ways.
  if (!liveEdit) emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || shownFixedRows <= 0) return {};
  QStringList lines;
  // Each fixed row adds one line to the column's header, top row first.
  for (int r = 0; r < shownFixedRows; ++r) lines << Shown(section, r);
  return lines.join(u'\n');
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (cellsEditable && index.column() >= shownFixedCols) f |= Qt::ItemIsEditable;
  return f;
}

void TStringGridModel::CellChanged(int col, int row) {
  // Cells outside the shape the views last saw are left for the next Publish.
  if (col >= shownCols || row >= shownRows) return;
  if (row < shownFixedRows) {
    emit headerDataChanged(Qt::Horizontal, col, col);
  } else {
    const QModelIndex i = index(row - shownFixedRows, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
  }
}

namespace {

// A refused text may still be shortened (a cell that held one already).
class TCellValidator : public QValidator {
 public:
  TCellValidator(const std::function<bool(const QString&)>& allowed, QLineEdit* line)
      : QValidator(line), allowed_(allowed), line_(line) {}
  State validate(QString& text, int&) const override {
    if (allowed_(text)) return Acceptable;
    // Intermediate is returned only for a shorter text while the current text is itself refused.
    // So deleting from a text that was already refused is allowed, while typing into it, or
    // turning an accepted text into a refused one, is Invalid, and QLineEdit rejects that edit.
    return text.size() < line_->text().size() && !allowed_(line_->text()) ? Intermediate : Invalid;
  }

 private:
  std::function<bool(const QString&)> allowed_;
  QLineEdit* line_;
};

}  // namespace

QWidget* TLiveCommitDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    // A validator is set only when allowed points at a set test; it is parented to the editor and
    // goes with it.
    if (allowed && *allowed) line->setValidator(new TCellValidator(*allowed, line));
    // textEdited comes from the user's edits, not from setText, so opening the editor with the
    // cell's text commits nothing.
    connect(line, &QLineEdit::textEdited, this, [this, line] {
      // liveEdit around the commit keeps setData from sending dataChanged for it. The const_cast
      // is needed because createEditor is const and commitData is a signal.
      model_->liveEdit = true;
      emit const_cast<TLiveCommitDelegate*>(this)->commitData(line);
      model_->liveEdit = false;
    });
  }
  editor = w;
  return w;
}

}  // namespace tarn2

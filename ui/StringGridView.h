#pragma once
// The string grid on screen: a table view over a flat vector of cell texts,
// behind the core's grid interface. Fixed rows become the column header;
// fixed columns are drawn by a second view laid over the left edge, so they
// stay in place when the table scrolls sideways. Rows are 24 pixels high and
// selected whole, one contiguous block at a time.
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/StringGrid.h"
#include "ui/CellLook.h"
#include "ui/ColumnWidths.h"

namespace tarn2 {

class TStringGridModel;

class TStringGridView : public QTableView, public IStringGrid {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 24;
  static constexpr int kDefaultColWidth = 64;

  explicit TStringGridView(QWidget* parent = nullptr);
  ~TStringGridView() override;

  int ColCount() const override;
  void SetColCount(int n) override;
  int RowCount() const override;
  void SetRowCount(int n) override;
  int FixedCols() const override;
  void SetFixedCols(int n) override;
  int FixedRows() const override;
  void SetFixedRows(int n) override;

  std::u16string Cell(int col, int row) const override;
  void SetCell(int col, int row, std::u16string_view text) override;
  bool TakesRows() const override { return true; }
  void SetRows(int first, std::shared_ptr<const IGridRows> rows) override;

  int ColWidth(int col) const override;
  void SetColWidth(int col, int width) override;
  int ClientWidth() const override;
  // Texts of the Latin, Greek and Cyrillic letters are measured from cached
  // advances: fitting a table of 65,535 rows measures every cell.
  int TextWidth(std::u16string_view text) const override;
  // Remembered per column until a cell of it changes, rows go or the font
  // changes: a resize fits the columns without measuring a cell.
  int WidestText(int col) const override;

  // Input, not the widget: a disabled grid still scrolls and selects.
  bool Enabled() const override { return inputEnabled_; }
  void SetEnabled(bool on) override;
  // Whether the owner lets cells be edited at all (the result table never is).
  bool Editable() const { return editable_; }
  void SetEditable(bool on);
  // Cells that take no input look it: greyed (an editor's read-only table).
  void SetGreyReadOnly(bool on);
  bool CellsEditable() const { return editable_ && inputEnabled_; }
  // Asked for each data cell drawn; the cells are drawn again.
  void SetCellLook(TCellLookFn look);
  // A data cell's look as drawn; none when drawn as usual.
  std::optional<TCellLook> CellLook(int col, int row) const;

  // In grid rows: data row r of the view is grid row r + FixedRows.
  TGridRect Selection() const override;
  void SetSelection(const TGridRect& r) override;

  void BeginUpdate() override;
  void EndUpdate() override;

  // Called when the user moves the current cell, with its column and grid row.
  std::function<void(int col, int row)> OnSelectCell;
  // Called when the width left for the cells changes while the view keeps
  // its size: the vertical scroll bar came or went with the rows.
  std::function<void()> OnClientWidthChanged;
  // When set, a cell edit that would make a text it refuses is not taken:
  // the key or the paste has no effect.
  std::function<bool(const QString& text)> CellTextAllowed;

  // The view over the fixed columns (hidden when there are none); for tests.
  QTableView* FrozenView() const { return frozen_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void updateGeometries() override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // Shows the model's new shape: one reset, then widths, header, fixed
  // columns and the selection, clamped to the new rows.
  void Publish();
  void ApplyWidths();
  void SectionResized(int col, int width);
  void ApplyEditTriggers();
  void LayoutFrozen();
  int FrozenWidth() const;
  void SelectRows(int top, int bottom, int col);

  TStringGridModel* model_;
  QTableView* frozen_;
  TColumnWidths measure_;  // in the grid's font
  std::vector<int> widths_;
  bool inputEnabled_ = true;
  bool editable_ = true;
  int updateDepth_ = 0;
  bool pendingSelection_ = false;
  TGridRect selectionWanted_{};
  bool quietMove_ = false;      // current cell moved by the program, not the user
  bool syncing_ = false;        // header sizes being set from widths_
  bool layoutPending_ = false;  // new column widths still to be laid out
};

}  // namespace tarn2

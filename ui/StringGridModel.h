#pragma once
// The string grid's cells as a Qt table model, and the delegate that hands
// every typed key to them. The views see the shape as it was at the last
// reset (the "shown" counts), so that a fill between BeginUpdate and
// EndUpdate never shows them a half-changed table.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/StringGrid.h"
#include "ui/CellLook.h"
#include "ui/GridCells.h"

namespace tarn2 {

// Cells of the whole grid, fixed rows included.
class TStringGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int fixedCols = 0, fixedRows = 0;
  int shownCols = 0, shownRows = 0, shownFixedCols = 0, shownFixedRows = 0;
  TGridCells cells;
  // By column, the width of its widest text; negative until measured.
  std::vector<int> widest;
  bool cellsEditable = true;
  // Cells that take no input are drawn in the disabled text colour.
  bool greyReadOnly = false;
  bool liveEdit = false;  // text still being typed: the editor already shows it
  // By grid column and row: colours and a mark for cells that stand out.
  TCellLookFn cellLook;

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

  void Reshape(int newCols, int newRows);
  void TakeRows(int first, std::shared_ptr<const IGridRows> taken);
  // The rows' texts become cells: a cell among them is about to change.
  void MakeCells();

  TCellText Text(int col, int row, TCellScratch& scratch) const;
  void SetText(int col, int row, std::u16string_view text);
  QString Shown(int col, int row) const;

  // The views take the shape of the cells as it is now.
  void Publish();
  // Tells the views of a cell set outside an update.
  void CellChanged(int col, int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  mutable TCellScratch scratch_;
};

// Every key typed in a cell reaches the cell text at once, so that whoever
// reads the grid while a cell is still being edited gets what the user sees.
class TLiveCommitDelegate : public QStyledItemDelegate {
 public:
  TLiveCommitDelegate(TStringGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The editor last opened, while it lives.
  mutable QPointer<QWidget> editor;
  // When it points at a set test, an edit that would make a text it refuses
  // is not taken (see TStringGridView::CellTextAllowed).
  const std::function<bool(const QString&)>* allowed = nullptr;

 private:
  TStringGridModel* model_;
};

}  // namespace tarn2

#pragma once
// The cells of a string grid, kept compact: a 32-bit reference per cell into
// blocks of text. A text of Latin-1 units takes a byte per unit, others two;
// up to four ASCII characters live in the reference itself; a longer text
// that repeats in a column (a sensor name, a date) is kept once and shared.
// A table of a million rows of seven columns so takes tens of bytes per row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarn2 {

// Where a text read from the cells is unpacked when it has to be.
struct TCellScratch {
  uint8_t bytes[4] = {};
  std::u16string wide;
};

// One cell's text, valid until the cells or the scratch change: 8-bit
// (Latin-1) units or 16-bit ones.
struct TCellText {
  const uint8_t* narrow = nullptr;
  const char16_t* wide = nullptr;
  size_t size = 0;
  // Cells with the same non-zero number hold one shared text.
  uint32_t shared = 0;

  bool empty() const { return size == 0; }
  std::u16string ToU16() const;
  bool operator==(std::u16string_view text) const;
};

class TGridCells {
 public:
  TGridCells();
  ~TGridCells();
  TGridCells(const TGridCells&) = delete;
  TGridCells& operator=(const TGridCells&) = delete;

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < rows_; }
  // Cells inside both shapes keep their texts; new cells are empty.
  void Reshape(int cols, int rows);

  // Empty outside the grid.
  TCellText Text(int col, int row, TCellScratch& scratch) const;
  std::u16string Get(int col, int row) const;
  // Ignored outside the grid.
  void Set(int col, int row, std::u16string_view text);
  // Empty rows come in before row `first`; rows [first, first + count) go.
  void InsertRows(int first, int count);
  void EraseRows(int first, int count);

  // Bounds the shared numbers of TCellText: all are below it.
  uint32_t SharedLimit() const { return uint32_t(shared_.size()) + 1; }
  // Bytes held, for measurements.
  size_t MemoryUse() const;

 private:
  struct TBlock {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t used = 0;  // the next entry goes here
    uint32_t live = 0;  // bytes of entries still referenced
  };

  size_t Index(int col, int row) const { return size_t(row) * size_t(cols_) + size_t(col); }
  uint32_t Store(std::u16string_view text, bool narrow);
  uint32_t StoreInBlock(std::u16string_view text, bool narrow);
  uint32_t StoreBig(std::u16string_view text);
  uint32_t Share(std::u16string_view text);
  void Release(uint32_t ref);
  void ReleaseAll(size_t from, size_t to);

  int cols_ = 0;
  int rows_ = 0;
  std::vector<uint32_t> refs_;  // row-major; 0 is the empty text

  std::vector<TBlock> blocks_;
  std::vector<uint32_t> freeBlocks_;
  int64_t current_ = -1;  // the block being filled

  std::vector<std::u16string> big_;  // texts too long for a block
  std::vector<uint32_t> freeBig_;

  std::vector<std::u16string> shared_;
  std::vector<uint32_t> sharedCount_;  // cells holding each shared text
  std::vector<uint32_t> freeShared_;

  // By column, the row last stored under each hash of a text: a text seen
  // there again is shared from then on.
  std::vector<int32_t> recent_;
  TCellScratch scratch_;
};

}  // namespace tarn2

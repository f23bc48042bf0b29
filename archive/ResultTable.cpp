// The result table: one kind of results of the store, one row each, under a
// header row.
#include "archive/ResultTable.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <utility>

#include "archive/NumberText.h"
#include "archive/Tarn2Records.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "base/StringGrid.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

// Repainting resumes however the fill ends.
class TUpdateScope {
 public:
  explicit TUpdateScope(IStringGrid& g) : g_(g) { g_.BeginUpdate(); }
  ~TUpdateScope() { g_.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  IStringGrid& g_;
};

// ASCII text into a UTF-16 buffer of at least s.size() units.
std::u16string_view Widen(std::string_view s, char16_t* out) {
  std::copy(s.begin(), s.end(), out);
  return {out, s.size()};
}

// "dd.mm.yyyy" and "hh:mm" as DevDateToStr and DevTimeToStr write them, but
// without formatting through printf: a table of a million rows has a
// million of each.
bool TwoDigits(int v, char16_t* out) {
  if (v < 0 || v > 99) return false;
  out[0] = char16_t(u'0' + v / 10);
  out[1] = char16_t(u'0' + v % 10);
  return true;
}

std::u16string_view DateText(const TDevDateTime& t, char16_t* out) {
  const int year = 2000 + int(t.Year);  // 1872 to 2127
  if (!TwoDigits(t.Day, out) || !TwoDigits(t.Month, out + 3)) return Widen(DevDateToStr(t), out);
  out[2] = out[5] = u'.';
  for (int i = 9, y = year; i >= 6; --i, y /= 10) out[i] = char16_t(u'0' + y % 10);
  return {out, 10};
}

std::u16string_view TimeText(const TDevDateTime& t, char16_t* out) {
  if (!TwoDigits(t.Hour, out) || !TwoDigits(t.Minute, out + 3)) return Widen(DevTimeToStr(t), out);
  out[2] = u':';
  return {out, 5};
}

std::u16string_view Decimal(unsigned v, char16_t* out) {
  char digits[16];
  const auto res = std::to_chars(digits, digits + sizeof digits, v);
  return Widen(std::string_view(digits, size_t(res.ptr - digits)), out);
}

}  // namespace

std::u16string_view SensorName(int sensor, TLang lang) {
  if (sensor < 0 || sensor > 3) return {};
  return msg::SensorNames[sensor][lang];
}

int ResultColumnCount(int grad) { return msg::kResultColumns[grad == 0 ? 0 : 1]; }

std::u16string_view ResultHeader(int grad, int col, TLang lang) {
  const int kind = grad == 0 ? 0 : 1;
  if (col < 0 || col >= msg::kResultColumns[kind]) return {};
  return msg::ResultHeaders[kind][col][lang];
}

namespace {

// The grid shaped for up to `rows` results of a kind under its header row,
// with a fixed row even when none matches.
void StartResultGrid(IStringGrid& grid, int32_t grad, size_t rows, TLang lang) {
  const int cols = ResultColumnCount(grad);
  grid.SetRowCount(int(std::min<size_t>(rows + 2, INT_MAX)));
  grid.SetColCount(cols);
  grid.SetFixedRows(1);
  grid.SetFixedCols(3);
  for (int c = 0; c < cols; ++c) grid.SetCell(c, 0, ResultHeader(grad, c, lang));
}

static_assert(kNumberTextMax <= IGridRows::kTextMax && TBaseResult::kNameSize <= IGridRows::kTextMax);

// One cell of a result's row; when is the result's time, needed by the
// first two columns only.
std::u16string_view ResultCell(const TBaseResult& r, const TDevDateTime& when, bool moisture, int col, TLang lang,
                               char16_t* buf) {
  switch (col) {
    case 0: return DateText(when, buf);
    case 1: return TimeText(when, buf);
    case 2: return Decimal(r.Num, buf);
    default: break;
  }
  if (moisture) {
    switch (col) {
      case 3: return r.MaterialName(buf);
      case 4: return {buf, FormatMoisture(r.data, buf)};
      case 5: return SensorName(r.Sensor(), lang);
      case 6: return Decimal(unsigned(r.Count()), buf);
      default: return {};
    }
  }
  switch (col) {
    case 3: return {buf, FormatDeltaT(r.data, buf)};
    case 4: return SensorName(r.Sensor(), lang);
    case 5: return Decimal(unsigned(r.Count()), buf);
    default: return {};
  }
}

}  // namespace

std::u16string ResultText(const TBaseResult& result, int grad, int col, TLang lang) {
  char16_t buf[IGridRows::kTextMax];
  const TDevDateTime when = col < 2 ? DevSecsToDevDateTime(result.datetime) : TDevDateTime{};
  return std::u16string(ResultCell(result, when, grad == 0, col, lang, buf));
}

namespace {

uint64_t DigitCount(unsigned v) {
  uint64_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// A name of up to seven bytes is its own key; a longer one has none.
uint64_t NameKey(std::string_view name) {
  if (name.size() > 7) return IGridRows::kNoKey;
  uint64_t key = uint64_t(name.size()) << 56;
  for (size_t i = 0; i < name.size(); ++i) key |= uint64_t(uint8_t(name[i])) << (8 * i);
  return key;
}

// The key of a cell as ResultCell writes it (IGridRows::RowKeys). Every date
// and every time has the same marks in the same places: a result's time
// always converts to a day, a month, an hour and a minute of two digits and
// a year of four.
uint64_t ResultCellKey(const TBaseResult& r, bool moisture, int col) {
  switch (col) {
    case 0:
    case 1: return 0;
    case 2: return DigitCount(r.Num);
    default: break;
  }
  if (moisture) {
    switch (col) {
      case 3: return NameKey(r.MaterialBytes());
      case 4: return uint16_t(r.data);
      case 5: return uint64_t(r.Sensor());
      case 6: return DigitCount(unsigned(r.Count()));
      default: return 0;
    }
  }
  switch (col) {
    case 3: return uint16_t(r.data);
    case 4: return uint64_t(r.Sensor());
    case 5: return DigitCount(unsigned(r.Count()));
    default: return 0;
  }
}

// Writes one result's cells into a grid row.
class TResultRowWriter {
 public:
  TResultRowWriter(IStringGrid& grid, int32_t grad, TLang lang)
      : grid_(grid), moisture_(grad == 0), cols_(ResultColumnCount(grad)), lang_(lang) {}

  void Write(int row, const TBaseResult& r) {
    const TDevDateTime when = DevSecsToDevDateTime(r.datetime);
    for (int col = 0; col < cols_; ++col) grid_.SetCell(col, row, ResultCell(r, when, moisture_, col, lang_, buf_));
  }

 private:
  IStringGrid& grid_;
  const bool moisture_;
  const int cols_;
  const TLang lang_;
  char16_t buf_[IGridRows::kTextMax];
};

// The results of a table, kept by the grid that shows them: their cells
// are made as they are drawn or read.
class TResultRows final : public IGridRows {
 public:
  TResultRows(std::vector<TBaseResult> rows, int32_t grad, TLang lang)
      : rows_(std::move(rows)), moisture_(grad == 0), cols_(ResultColumnCount(grad)), lang_(lang) {}

  int Cols() const override { return cols_; }
  int Count() const override { return int(rows_.size()); }
  std::u16string_view Text(int col, int row, char16_t* buf) const override {
    const TBaseResult& r = rows_[size_t(row)];
    return ResultCell(r, col < 2 ? DevSecsToDevDateTime(r.datetime) : TDevDateTime{}, moisture_, col, lang_, buf);
  }
  // The date and time of a whole row come from one reckoning.
  void RowTexts(int row, int cols, TBuf* bufs, std::u16string_view* texts) const override {
    const TBaseResult& r = rows_[size_t(row)];
    const TDevDateTime when = DevSecsToDevDateTime(r.datetime);
    for (int c = 0; c < std::min(cols, cols_); ++c) texts[c] = ResultCell(r, when, moisture_, c, lang_, bufs[c].data());
  }
  bool RowKeys(int row, int cols, uint64_t* keys) const override {
    const TBaseResult& r = rows_[size_t(row)];
    for (int c = 0; c < cols; ++c) keys[c] = ResultCellKey(r, moisture_, c);
    return true;
  }

 private:
  const std::vector<TBaseResult> rows_;
  const bool moisture_;
  const int cols_;
  const TLang lang_;
};

// The table of the given results for a grid that takes rows.
void SetResultRows(IStringGrid& grid, int32_t grad, TLang lang, std::vector<TBaseResult> rows) {
  grid.SetRowCount(0);  // the table shown before goes without being kept
  StartResultGrid(grid, grad, 0, lang);
  grid.SetRows(1, std::make_shared<const TResultRows>(std::move(rows), grad, lang));  // the grid ends with them
}

}  // namespace

void FillResultGrid(const std::vector<TArchResult>& store, int32_t Grad, TLang lang, IStringGrid& Grid) {
  TUpdateScope update(Grid);
  if (Grid.TakesRows()) {
    const size_t count = size_t(
        std::count_if(store.begin(), store.end(), [Grad](const TArchResult& a) { return a.data.Grad() == Grad; }));
    std::vector<TBaseResult> rows;
    rows.reserve(std::min<size_t>(count, INT_MAX - 1));
    for (const TArchResult& result : store) {
      if (result.data.Grad() != Grad) continue;
      if (rows.size() == INT_MAX - 1) break;
      rows.push_back(result.data);
    }
    SetResultRows(Grid, Grad, lang, std::move(rows));
    return;
  }
  // Room for every result; the rows left over are cut at the end.
  StartResultGrid(Grid, Grad, store.size(), lang);
  TResultRowWriter writer(Grid, Grad, lang);
  int row = 0;
  for (const TArchResult& result : store) {
    if (result.data.Grad() != Grad) continue;
    if (row == INT_MAX - 1) break;
    writer.Write(++row, result.data);
  }
  Grid.SetRowCount(row + 1);
}

void FillResultGrid(const std::vector<TArchResult>& store, int32_t grad, const std::vector<size_t>& places, TLang lang,
                    IStringGrid& grid) {
  TUpdateScope update(grid);
  const int rows = int(std::min<size_t>(places.size(), INT_MAX - 1));
  if (grid.TakesRows()) {
    std::vector<TBaseResult> results;
    results.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) results.push_back(store[places[size_t(i)]].data);
    SetResultRows(grid, grad, lang, std::move(results));
    return;
  }
  StartResultGrid(grid, grad, size_t(rows), lang);
  TResultRowWriter writer(grid, grad, lang);
  for (int row = 1; row <= rows; ++row) writer.Write(row, store[places[size_t(row - 1)]].data);
  grid.SetRowCount(rows + 1);
}

}  // namespace tarn2

// The result table: one kind of results of the store, one row each, under a
// header row, in the link's language.
#include "archive/ResultTable.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "archive/NumberText.h"
#include "base/Cp1251.h"
#include "device/Tarn2Base.h"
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

// Writes one result's cells into a grid row.
class TResultRowWriter {
 public:
  TResultRowWriter(IStringGrid& grid, int32_t grad, TLang lang) : grid_(grid), moisture_(grad == 0), lang_(lang) {}

  void Write(int row, const TBaseResult& r) {
    const TDevDateTime when = DevSecsToDevDateTime(r.datetime);
    grid_.SetCell(0, row, DateText(when, buf_));
    grid_.SetCell(1, row, TimeText(when, buf_));
    grid_.SetCell(2, row, Decimal(r.Num, buf_));
    const std::u16string_view sensor = SensorName(r.Sensor(), lang_);
    if (moisture_) {
      const size_t n = FieldTextLength(r.MatName.data(), r.MatName.size());
      grid_.SetCell(3, row, {name_, FromCp1251(r.MatName.data(), n, name_)});
      grid_.SetCell(4, row, {buf_, FormatMoisture(r.data, buf_)});
      grid_.SetCell(5, row, sensor);
      grid_.SetCell(6, row, Decimal(unsigned(r.Count()), buf_));
    } else {
      grid_.SetCell(3, row, {buf_, FormatDeltaT(r.data, buf_)});
      grid_.SetCell(4, row, sensor);
      grid_.SetCell(5, row, Decimal(unsigned(r.Count()), buf_));
    }
  }

 private:
  IStringGrid& grid_;
  const bool moisture_;
  const TLang lang_;
  char16_t buf_[kNumberTextMax];
  char16_t name_[TBaseResult::kNameSize];
};

}  // namespace

void TTarn2Base::UpdateResultGrid(int32_t Grad, IStringGrid& Grid) {
  TUpdateScope update(Grid);
  // Room for every result; the rows left over are cut at the end.
  StartResultGrid(Grid, Grad, fArchive.size(), fLang);
  TResultRowWriter writer(Grid, Grad, fLang);
  int row = 0;
  for (const TArchResult& result : fArchive) {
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
  StartResultGrid(grid, grad, size_t(rows), lang);
  TResultRowWriter writer(grid, grad, lang);
  for (int row = 1; row <= rows; ++row) writer.Write(row, store[places[size_t(row - 1)]].data);
  grid.SetRowCount(rows + 1);
}

}  // namespace tarn2

#include "ui/ColumnWidths.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "base/StringGrid.h"
#include "ui/GridCells.h"

namespace tarn2 {

namespace {

// Below the Hebrew block, combining marks aside, a text is as wide as the
// sum of its characters' advances (kerning only narrows it).
constexpr char16_t kCached = 0x0590;
constexpr bool Summed(char16_t ch) { return ch < kCached && (ch < 0x0300 || ch >= 0x0370); }

// A text of characters whose advances add up to its width.
bool Plain(std::u16string_view text) { return std::all_of(text.begin(), text.end(), Summed); }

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
// Rows measured first on the calling thread, so that the advances of the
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

void TColumnWidths::SetFont(const QFont& font) {
  font_ = font;
  advances_.clear();
}

const float* TColumnWidths::Advances() const {
  if (advances_.empty()) advances_.assign(kCached, -1.0f);
  return advances_.data();
}

float TColumnWidths::Advance(char16_t ch) const {
  Advances();
  float& advance = advances_[ch];
  if (advance < 0) advance = float(QFontMetricsF(font_).horizontalAdvance(QChar(ch)));
  return advance;
}

int TColumnWidths::TextWidth(std::u16string_view text) const {
  double width = 0;
  for (const char16_t ch : text) {
    if (!Summed(ch))
      return QFontMetrics(font_).horizontalAdvance(
          QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
    width += Advance(ch);
  }
  return int(std::ceil(width));
}

std::vector<int> TColumnWidths::Widest(const TGridCells& cells, const IGridRows* rows, int count,
                                       const std::vector<int>& cols) const {
  const float* advances = Advances();
  // Texts whose characters have no advance known yet are measured once each.
  std::unordered_map<std::u16string, int, TU16Hash, std::equal_to<>> measured;
  const auto width = [&](std::u16string_view text) {
    return SumOfAdvances(text.data(), text.size(), advances, [&] {
      auto known = measured.find(text);
      if (known == measured.end()) known = measured.emplace(text, TextWidth(text)).first;
      return known->second;
    });
  };
  // The cells of a column; a shared text is measured once.
  std::vector<int> sharedWidth(cells.SharedLimit(), -1);
  TCellScratch scratch;
  const auto widestCell = [&](int c) {
    std::fill(sharedWidth.begin(), sharedWidth.end(), -1);
    int widest = 0;
    for (int r = 0, all = cells.Rows(); r < all; ++r) {
      const TCellText t = cells.Text(c, r, scratch);
      if (t.empty()) continue;
      int w;
      if (t.shared != 0 && sharedWidth[t.shared] >= 0) {
        w = sharedWidth[t.shared];
      } else if (t.narrow) {
        w = SumOfAdvances(t.narrow, t.size, advances, [&] { return TextWidth(t.ToU16()); });
      } else {
        w = width({t.wide, t.size});
      }
      if (t.shared != 0) sharedWidth[t.shared] = w;
      widest = std::max(widest, w);
    }
    return widest;
  };
  std::vector<int> widest(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) widest[i] = widestCell(cols[i]);
  if (!rows || count <= 0 || cols.empty()) return widest;

  // Cells of one key differ at most in their digits: equally wide when the
  // ten digits are.
  bool keyed = true;
  for (char16_t d = u'1'; d <= u'9'; ++d) keyed = keyed && Advance(d) == Advance(u'0');
  const auto here = [&](std::u16string_view text, int, int) { return width(text); };
  if (count < kRowsForTwoThreads) {
    WidestOfRows(*rows, cols, 0, count, keyed, widest, here);
    return widest;
  }
  // A large table: half of what is left is measured on a second thread,
  // from a copy of the advances known by then; a text with a character not
  // among them is left to this thread.
  WidestOfRows(*rows, cols, 0, kRowsFirst, keyed, widest, here);
  const std::vector<float> known = advances_;
  std::vector<int> otherWidest(cols.size(), 0);
  std::vector<std::pair<int, int>> left;  // row, column
  const int middle = kRowsFirst + (count - kRowsFirst) / 2;
  bool otherDone = false;
  const auto measureOther = [&]() noexcept {
    try {
      WidestOfRows(*rows, cols, middle, count, keyed, otherWidest, [&](std::u16string_view text, int row, int c) {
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
  WidestOfRows(*rows, cols, kRowsFirst, middle, keyed, widest, here);
  if (other.joinable()) other.join();
  if (!otherDone) {
    left.clear();
    std::fill(otherWidest.begin(), otherWidest.end(), 0);
    WidestOfRows(*rows, cols, middle, count, keyed, otherWidest, here);
  }
  for (size_t i = 0; i < cols.size(); ++i) widest[i] = std::max(widest[i], otherWidest[i]);
  IGridRows::TBuf buf;
  for (const auto& [row, c] : left) {
    const size_t i = size_t(std::find(cols.begin(), cols.end(), c) - cols.begin());
    widest[i] = std::max(widest[i], width(rows->Text(c, row, buf.data())));
  }
  return widest;
}

}  // namespace tarn2

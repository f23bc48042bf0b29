#include "ui/GridCells.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tarn2 {

namespace {

// A reference: bit 31 clear, a place in a block (block << 16 | offset; no
// entry starts at offset 0, so 0 stays the empty text). Bit 31 set, bits
// 29-30 say what the low 29 bits are: a shared text's number, a long text's
// number, or up to four 7-bit characters.
constexpr uint32_t kTagged = 0x80000000u;
constexpr uint32_t kKindMask = 0x60000000u;
constexpr uint32_t kShared = 0x00000000u;
constexpr uint32_t kBig = 0x20000000u;
constexpr uint32_t kInline = 0x40000000u;
constexpr uint32_t kNumberMask = 0x1FFFFFFFu;

constexpr uint32_t kBlockBits = 16;
constexpr uint32_t kBlockSize = 1u << kBlockBits;
constexpr uint32_t kMaxBlocks = 1u << 15;
// Longer texts are kept apart, so that a block is never mostly left empty.
constexpr size_t kMaxBlockEntry = kBlockSize / 8;
constexpr size_t kMaxShared = 1u << 16;
constexpr int kRecentSlots = 64;
constexpr size_t kShareFrom = 6;  // bytes of text

uint32_t Kind(uint32_t ref) { return ref & kKindMask; }

// Up to four ASCII characters other than NUL, seven bits each.
uint32_t Inline(std::u16string_view text) {
  if (text.size() > 4) return 0;
  uint32_t packed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0 || text[i] > 0x7F) return 0;
    packed |= uint32_t(text[i]) << (7 * i);
  }
  return kTagged | kInline | packed;
}

uint32_t Hash(std::u16string_view text) {
  uint32_t h = 2166136261u;
  for (const char16_t ch : text) h = (h ^ ch) * 16777619u;
  return h ^ (h >> 15);
}

// An entry: its length times two, plus one for 16-bit units, in 7-bit
// groups (low first, high bit: more follow); then the units.
size_t PutHeader(uint8_t* out, size_t value) {
  size_t n = 0;
  while (value >= 0x80) {
    out[n++] = uint8_t(value | 0x80);
    value >>= 7;
  }
  out[n++] = uint8_t(value);
  return n;
}

size_t HeaderSize(size_t value) {
  size_t n = 1;
  for (; value >= 0x80; value >>= 7) ++n;
  return n;
}

const uint8_t* GetHeader(const uint8_t* in, size_t& value) {
  value = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = *in++;
    value |= size_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return in;
  }
}

}  // namespace

std::u16string TCellText::ToU16() const {
  if (wide) return std::u16string(wide, size);
  return std::u16string(narrow, narrow + size);
}

bool TCellText::operator==(std::u16string_view text) const {
  if (text.size() != size) return false;
  if (wide) return std::u16string_view(wide, size) == text;
  for (size_t i = 0; i < size; ++i)
    if (narrow[i] != text[i]) return false;
  return true;
}

TGridCells::TGridCells() = default;
TGridCells::~TGridCells() = default;

void TGridCells::Reshape(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  if (cols == cols_ && rows == rows_) return;
  const size_t count = size_t(cols) * size_t(rows);
  if (cols == cols_) {
    // Rows go or come at the end.
    if (rows < rows_) ReleaseAll(count, refs_.size());
    if (count > refs_.capacity()) {
      std::vector<uint32_t> grown;
      grown.reserve(count);  // exactly: a table that grows once stays its size
      grown.assign(refs_.begin(), refs_.end());
      refs_ = std::move(grown);
    }
    refs_.resize(count);
    if (refs_.capacity() / 2 > count) refs_.shrink_to_fit();
  } else {
    std::vector<uint32_t> moved(count);
    const int keepCols = std::min(cols, cols_), keepRows = std::min(rows, rows_);
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        const uint32_t ref = refs_[Index(c, r)];
        if (r < keepRows && c < keepCols)
          moved[size_t(r) * size_t(cols) + size_t(c)] = ref;
        else
          Release(ref);
      }
    refs_ = std::move(moved);
    recent_.assign(size_t(cols) * kRecentSlots, -1);
  }
  cols_ = cols;
  rows_ = rows;
}

TCellText TGridCells::Text(int col, int row, TCellScratch& scratch) const {
  if (!Contains(col, row)) return {};
  const uint32_t ref = refs_[Index(col, row)];
  if (ref == 0) return {};
  TCellText t;
  if (!(ref & kTagged)) {
    const uint8_t* p = blocks_[ref >> kBlockBits].bytes.get() + (ref & (kBlockSize - 1));
    size_t header;
    p = GetHeader(p, header);
    t.size = header >> 1;
    if (header & 1) {
      scratch.wide.resize(t.size);
      std::memcpy(scratch.wide.data(), p, t.size * sizeof(char16_t));
      t.wide = scratch.wide.data();
    } else {
      t.narrow = p;
    }
    return t;
  }
  const uint32_t number = ref & kNumberMask;
  switch (Kind(ref)) {
    case kShared:
      t.wide = shared_[number].data();
      t.size = shared_[number].size();
      t.shared = number + 1;
      break;
    case kBig:
      t.wide = big_[number].data();
      t.size = big_[number].size();
      break;
    default:
      for (uint32_t bits = number; bits != 0; bits >>= 7) scratch.bytes[t.size++] = uint8_t(bits & 0x7F);
      t.narrow = scratch.bytes;
      break;
  }
  return t;
}

std::u16string TGridCells::Get(int col, int row) const {
  TCellScratch scratch;
  return Text(col, row, scratch).ToU16();
}

void TGridCells::Set(int col, int row, std::u16string_view text) {
  if (!Contains(col, row)) return;
  const size_t at = Index(col, row);
  const uint32_t old = refs_[at];
  uint32_t ref = text.empty() ? 0 : Inline(text);
  // A table in date order repeats the text of the row above most of the
  // time (the date): taken from there once it is shared, without a look-up.
  if (ref == 0 && row > 0 && !text.empty()) {
    const uint32_t above = refs_[at - size_t(cols_)];
    if ((above & kTagged) && Kind(above) == kShared && shared_[above & kNumberMask] == text) {
      ref = above;
      ++sharedCount_[above & kNumberMask];
    }
  }
  if (!text.empty() && ref == 0) {
    const bool narrow = std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch < 0x100; });
    // A short text (a time, a number) seldom repeats in a column, and costs
    // hardly more than a shared one would: it is not looked for.
    int32_t* slot = nullptr;
    if (text.size() * (narrow ? 1 : 2) >= kShareFrom)
      slot = &recent_[size_t(col) * kRecentSlots + (Hash(text) & (kRecentSlots - 1))];
    // The same text stored lately in this column under the same hash: share it.
    if (slot && *slot >= 0 && *slot < rows_ && *slot != row) {
      const size_t otherAt = Index(col, *slot);
      const uint32_t other = refs_[otherAt];
      if (other != 0 && Text(col, *slot, scratch_) == text) {
        if ((other & kTagged) && Kind(other) == kShared) {
          ref = other;
          ++sharedCount_[other & kNumberMask];
        } else if (const uint32_t s = Share(text)) {
          refs_[otherAt] = s;
          Release(other);
          ref = s;
          sharedCount_[s & kNumberMask] = 2;
        }
      }
    }
    if (ref == 0) {
      ref = Store(text, narrow);
      if (slot) *slot = row;
    }
  }
  refs_[at] = ref;
  // A table filled afresh replaces empty cells: no call for each of them.
  if (old != 0) Release(old);
}

void TGridCells::InsertRows(int first, int count) {
  first = std::clamp(first, 0, rows_);
  if (count <= 0) return;
  refs_.insert(refs_.begin() + ptrdiff_t(Index(0, first)), size_t(count) * size_t(cols_), 0u);
  rows_ += count;
}

void TGridCells::EraseRows(int first, int count) {
  first = std::clamp(first, 0, rows_);
  count = std::clamp(count, 0, rows_ - first);
  if (count == 0) return;
  ReleaseAll(Index(0, first), Index(0, first + count));
  refs_.erase(refs_.begin() + ptrdiff_t(Index(0, first)), refs_.begin() + ptrdiff_t(Index(0, first + count)));
  if (refs_.capacity() / 2 > refs_.size()) refs_.shrink_to_fit();
  rows_ -= count;
}

uint32_t TGridCells::Store(std::u16string_view text, bool narrow) {
  const size_t bytes = text.size() * (narrow ? 1 : 2);
  if (bytes + HeaderSize(text.size() * 2 + 1) <= kMaxBlockEntry)
    if (const uint32_t ref = StoreInBlock(text, narrow)) return ref;
  return StoreBig(text);
}

uint32_t TGridCells::StoreInBlock(std::u16string_view text, bool narrow) {
  const size_t header = text.size() * 2 + (narrow ? 0 : 1);
  const uint32_t size = uint32_t(HeaderSize(header) + text.size() * (narrow ? 1 : 2));
  if (current_ < 0 || blocks_[size_t(current_)].used + size > kBlockSize) {
    uint32_t index;
    if (!freeBlocks_.empty()) {
      index = freeBlocks_.back();
      freeBlocks_.pop_back();
    } else if (blocks_.size() < kMaxBlocks) {
      index = uint32_t(blocks_.size());
      blocks_.emplace_back();
    } else {
      return 0;  // the blocks are all in use: the text is kept apart
    }
    TBlock& b = blocks_[index];
    b.bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
    b.used = 1;
    b.live = 0;
    // The block filled so far is freed once nothing in it is referenced.
    if (current_ >= 0 && blocks_[size_t(current_)].live == 0) {
      blocks_[size_t(current_)].bytes.reset();
      freeBlocks_.push_back(uint32_t(current_));
    }
    current_ = index;
  }
  TBlock& b = blocks_[size_t(current_)];
  const uint32_t at = b.used;
  uint8_t* p = b.bytes.get() + at;
  p += PutHeader(p, header);
  if (narrow) {
    for (const char16_t ch : text) *p++ = uint8_t(ch);
  } else {
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
  }
  b.used += size;
  b.live += size;
  return uint32_t(current_) << kBlockBits | at;
}

uint32_t TGridCells::StoreBig(std::u16string_view text) {
  uint32_t number;
  if (!freeBig_.empty()) {
    number = freeBig_.back();
    freeBig_.pop_back();
    big_[number].assign(text);
  } else {
    if (big_.size() > kNumberMask) throw std::length_error("grid cells: too many long texts");
    number = uint32_t(big_.size());
    big_.emplace_back(text);
  }
  return kTagged | kBig | number;
}

uint32_t TGridCells::Share(std::u16string_view text) {
  uint32_t number;
  if (!freeShared_.empty()) {
    number = freeShared_.back();
    freeShared_.pop_back();
    shared_[number].assign(text);
  } else {
    if (shared_.size() >= kMaxShared) return 0;
    number = uint32_t(shared_.size());
    shared_.emplace_back(text);
    sharedCount_.push_back(0);
  }
  return kTagged | kShared | number;
}

void TGridCells::Release(uint32_t ref) {
  if (ref == 0) return;
  const uint32_t number = ref & kNumberMask;
  if (!(ref & kTagged)) {
    const uint32_t index = ref >> kBlockBits;
    TBlock& b = blocks_[index];
    size_t header;
    GetHeader(b.bytes.get() + (ref & (kBlockSize - 1)), header);
    b.live -= uint32_t(HeaderSize(header) + (header >> 1) * ((header & 1) ? 2 : 1));
    if (b.live > 0) return;
    if (int64_t(index) == current_) {
      b.used = 1;  // empty again: filled from its start
    } else {
      b.bytes.reset();
      freeBlocks_.push_back(index);
    }
  } else if (Kind(ref) == kShared) {
    if (--sharedCount_[number] == 0) {
      std::u16string().swap(shared_[number]);
      freeShared_.push_back(number);
    }
  } else if (Kind(ref) == kBig) {
    std::u16string().swap(big_[number]);
    freeBig_.push_back(number);
  }
}

void TGridCells::ReleaseAll(size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) Release(refs_[i]);
}

size_t TGridCells::MemoryUse() const {
  size_t n = refs_.capacity() * sizeof(uint32_t) + recent_.capacity() * sizeof(int32_t);
  for (const TBlock& b : blocks_) n += sizeof(TBlock) + (b.bytes ? kBlockSize : 0);
  for (const std::u16string& s : big_) n += sizeof s + s.capacity() * sizeof(char16_t);
  for (const std::u16string& s : shared_) n += sizeof s + s.capacity() * sizeof(char16_t);
  return n;
}

}  // namespace tarn2

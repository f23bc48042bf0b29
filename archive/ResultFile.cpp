// Archive files: the meter identity, a record count and the results with
// their comments, all little-endian with no signature of their own.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "archive/LargePages.h"
#include "archive/ResultStore.h"
#include "base/AtomicFile.h"
#include "base/ByteIO.h"
#include "base/Errors.h"

namespace tarn2 {

namespace {

// A result entry without its comment: the record, a reserved word and the
// comment length.
constexpr size_t kEntryHead = TBaseResult::kSize + 4 + 4;
// The meter identity and the record count.
constexpr size_t kHeader = TDeviceInfo::kSize + 4;

// Tabs, line ends, printable ASCII and the bytes of letters beyond it. A
// header of ours always holds other bytes: the count's top byte is zero below
// 16 million results, and the identity's generation byte is 0 or 1.
bool LooksLikeText(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b >= 0x20 ? b != 0x7F : b == '\t' || b == '\n' || b == '\r'; });
}

// Reads a file in large blocks and knows how many bytes are left in it, so
// that no count found in the file is trusted beyond what the file holds.
class TBlockReader {
 public:
  // Why the file cannot be read; nothing when it is open.
  std::optional<TError> Open(const std::filesystem::path& name) {
    // Only plain files: opening a pipe or a device could wait forever.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(name, ec);
    if (ec) return TError(FailureOf(ec), PathText(name), ec.message());
    if (!std::filesystem::exists(st)) return TError(TFailure::NotFound, PathText(name), {});
    if (!std::filesystem::is_regular_file(st)) return TError(TFailure::NotAFile, PathText(name), {});
    in_.rdbuf()->pubsetbuf(nullptr, 0);  // blocks go straight into buf_
    errno = 0;
    in_.open(name, std::ios::binary);
    if (!in_) {
      const int err = errno;
      const std::error_code why(err ? err : EIO, std::generic_category());
      return TError(FailureOf(why), PathText(name), why.message());
    }
    in_.seekg(0, std::ios::end);
    const std::streamoff size = in_.tellg();
    in_.seekg(0, std::ios::beg);
    if (!in_ || size < 0) return TError(TFailure::IoError, PathText(name), "cannot tell the file's size");
    left_ = uint64_t(size);
    buf_.resize(size_t(std::clamp<uint64_t>(left_, 64, kBlock)));
    return std::nullopt;
  }

  uint64_t Remaining() const { return left_; }
  // A read came back short of what the file's size promised: the file
  // shrank while it was read, or the disk failed.
  bool ReadFailed() const { return readFailed_; }

  // The next n bytes (n no more than the block), or null when the file ends
  // first. The pointer is good until the next call.
  const uint8_t* Take(size_t n) {
    if (end_ - pos_ < n && !Fill(n)) return nullptr;
    const uint8_t* p = buf_.data() + pos_;
    pos_ += n;
    left_ -= n;
    return p;
  }

  bool TakeUtf16(char16_t* out, size_t units) {
    while (units > 0) {
      const size_t chunk = std::min(units, buf_.size() / 2);
      const uint8_t* p = Take(2 * chunk);
      if (!p) return false;
      for (size_t i = 0; i < chunk; ++i) out[i] = char16_t(GetU16(p + 2 * i));
      out += chunk;
      units -= chunk;
    }
    return true;
  }

 private:
  static constexpr uint64_t kBlock = uint64_t(1) << 20;

  bool Fill(size_t n) {
    if (left_ < n || n > buf_.size()) return false;
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    uint64_t unread = left_ - end_;
    while (end_ < n) {
      const size_t want = size_t(std::min<uint64_t>(buf_.size() - end_, unread));
      in_.read(reinterpret_cast<char*>(buf_.data() + end_), std::streamsize(want));
      const auto got = size_t(in_.gcount());
      if (got == 0) {
        readFailed_ = true;  // the file shrank under us, or a read error
        return false;
      }
      end_ += got;
      unread -= got;
    }
    return true;
  }

  std::ifstream in_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t left_ = 0;
  bool readFailed_ = false;
};

// Where the machine is little-endian the record's fields stand in memory as
// they stand in the file, with no gaps: a copy is then its encoding.
constexpr bool kRecordAsInFile =
    std::endian::native == std::endian::little && std::is_trivially_copyable_v<TBaseResult> &&
    sizeof(TBaseResult) == TBaseResult::kSize && offsetof(TBaseResult, Num) == 0 && offsetof(TBaseResult, Idx) == 2 &&
    offsetof(TBaseResult, datetime) == 4 && offsetof(TBaseResult, data) == 8 && offsetof(TBaseResult, flags) == 10 &&
    offsetof(TBaseResult, MatName) == 11 && offsetof(TBaseResult, CRC) == 36;

void EncodeRecord(const TBaseResult& r, uint8_t* out) {
  if constexpr (kRecordAsInFile)
    std::memcpy(out, &r, TBaseResult::kSize);
  else
    r.Encode(out);
}

int32_t CheckedCount(size_t n, const TAtomicFileWriter& out, const char* what) {
  if (n > size_t(std::numeric_limits<int32_t>::max())) out.Fail(std::string(what) + " too large for the file format");
  return int32_t(n);
}

}  // namespace

void TResultStore::Save(const std::filesystem::path& file, const TDeviceInfo& identity) const {
  TAtomicFileWriter out(file);
  identity.Encode(out.Space(TDeviceInfo::kSize));
  PutI32(out.Space(4), CheckedCount(results_.size(), out, "record count"));
  for (const TArchResult& r : results_) {
    uint8_t* head = out.Space(kEntryHead);
    EncodeRecord(r.data, head);
    PutU32(head + TBaseResult::kSize, 0);  // reserved
    PutI32(head + TBaseResult::kSize + 4, CheckedCount(r.Comment.size(), out, "comment"));
    const char16_t* text = r.Comment.data();
    for (size_t left = r.Comment.size(); left > 0;) {
      const size_t chunk = std::min(left, TAtomicFileWriter::kBufferSize / 2);
      uint8_t* p = out.Space(2 * chunk);
      for (size_t i = 0; i < chunk; ++i) PutU16(p + 2 * i, uint16_t(text[i]));
      text += chunk;
      left -= chunk;
    }
  }
  out.Commit();
}

// All or nothing: the results are appended as they are read, and taken
// back again when the file turns out to be damaged, so a refused file leaves
// the store and the meter identity as they were.
std::optional<TError> TResultStore::Load(const std::filesystem::path& file, TDeviceInfo& identity, int32_t& count) {
  const size_t before = results_.size();
  TBlockReader in;
  const auto refuse = [&](TFailure kind, std::string text) {
    results_.erase(results_.begin() + std::ptrdiff_t(before), results_.end());
    if (in.ReadFailed()) kind = TFailure::IoError;
    return TError(kind, PathText(file), std::move(text));
  };
  try {
    if (std::optional<TError> why = in.Open(file)) return why;
    if (in.Remaining() == 0) return refuse(TFailure::Empty, "empty file");

    // The header is read whole where the file holds it, so that a file of
    // another kind is told from one cut short.
    const size_t headSize = size_t(std::min<uint64_t>(in.Remaining(), kHeader));
    const uint8_t* p = in.Take(headSize);
    if (!p) return refuse(TFailure::Truncated, "cannot read the header");
    if (LooksLikeText(p, headSize)) return refuse(TFailure::Damaged, "text, not an archive");
    if (headSize < TDeviceInfo::kSize) return refuse(TFailure::Truncated, "shorter than the meter identity");
    if (headSize < kHeader) return refuse(TFailure::Truncated, "no record count");
    const TDeviceInfo info = TDeviceInfo::Decode(p);
    // No file of ours holds a negative count: such bytes are not an archive.
    const int32_t entries = GetI32(p + TDeviceInfo::kSize);
    if (entries < 0) return refuse(TFailure::Damaged, "negative record count");
    // Nothing but zeros: no meter, no results. Whatever follows, nothing
    // could have written this header.
    if (std::all_of(p, p + kHeader, [](uint8_t b) { return b == 0; }))
      return refuse(TFailure::Damaged, "no meter identity and no results");
    // Every entry takes at least its head: a count the rest of the file
    // cannot hold is refused before anything is reserved or read.
    if (uint64_t(entries) * kEntryHead > in.Remaining())
      return refuse(TFailure::Truncated, std::to_string(entries) + " results cannot fit in the " +
                                             std::to_string(in.Remaining()) + " bytes after the header");

    results_.reserve(before + size_t(entries));
    PreferLargePages(results_);

    // Each result is decoded in its place in the store; a refusal takes the
    // one being read away with the others.
    const auto at = [entries](int32_t i) {
      return "result " + std::to_string(int64_t(i) + 1) + " of " + std::to_string(entries);
    };
    for (int32_t i = 0; i < entries; ++i) {
      if (!(p = in.Take(kEntryHead))) return refuse(TFailure::Truncated, "ends inside " + at(i));
      TArchResult& r = results_.emplace_back();
      r.data = TBaseResult::Decode(p);
      const int32_t len = GetI32(p + TBaseResult::kSize + 4);  // the reserved word is skipped
      if (len > 0) {
        if (2 * uint64_t(len) > in.Remaining())
          return refuse(TFailure::Truncated, "ends inside the comment of " + at(i));
        r.Comment.resize(size_t(len));
        if (!in.TakeUtf16(r.Comment.data(), size_t(len)))
          return refuse(TFailure::Truncated, "ends inside the comment of " + at(i));
      }
    }

    // A count short of what the file holds would lose the rest unseen.
    if (in.Remaining() != 0)
      return refuse(TFailure::Overlong, std::to_string(in.Remaining()) + " bytes after the last of " +
                                            std::to_string(entries) + " results");

    identity = info;
    count = entries;
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return refuse(TFailure::TooLarge, "more results than memory holds");  // a file that really is that large
  } catch (const std::exception& e) {
    return refuse(TFailure::IoError, e.what());
  }
}

}  // namespace tarn2

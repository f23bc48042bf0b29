/*
 * Simulates the meter at the far end of the serial link. Bytes written by a client go through
 * Feed, which cuts them into frames and passes each to Handle. Handle checks the framing, the
 * check word and the exact size for the request type before it answers. The archive is served in
 * chunks through position_, which maps each record Idx to its place in archive_ and must be kept
 * in step with it. Names, coefficient groups and the clock change on writes, and CorruptWrite can
 * spoil one of those writes. A mode in hostile_ rewrites or withholds replies in Spoil, and in the
 * streaming modes Stream then supplies bytes.
 */
#include "sim/MeterSim.h"

#include <algorithm>
#include <numeric>

#include "base/ByteIO.h"
#include "base/MCU_utils.h"
#include "sim/SimArchive.h"

namespace tarn2 {

// position_ has one slot for every 16-bit Idx, and -1 marks an Idx that is not in the archive.
TMeterSim::TMeterSim()
    : Info(SimDeviceInfo(0x0805)), Names(SimMatNames()), Coeffs(SimMatCoeffs()), position_(65536, -1) {}

bool TMeterSim::SetArchive(std::vector<TBaseResult> records) {
  // Duplicate Idx values would share one slot of position_, so such an archive is refused and the
  // old one is kept.
  if (records.size() > kMaxSimArchive || !HasUniqueIdx(records)) return false;
  // The old positions are cleared before the move, while archive_ still holds the records that set
  // them.
  for (const TBaseResult& r : archive_) position_[r.Idx] = -1;
  archive_ = std::move(records);
  for (size_t i = 0; i < archive_.size(); ++i) position_[archive_[i].Idx] = int32_t(i);
  // Endless and Beyond invent their records after the last stored Idx, or after 0 when the archive
  // is empty.
  nextIdx_ = archive_.empty() ? 0 : archive_.back().Idx;
  return true;
}

// Out-of-range counts are clamped, so 0 gives 1 record per chunk.
void TMeterSim::SetRecordsPerChunk(int k) { perChunk_ = std::clamp(k, 1, kMaxRecordsPerChunk); }

uint32_t TMeterSim::HandledTotal() const { return std::accumulate(handled_.begin(), handled_.end(), 0u); }

void TMeterSim::ResetCounters() {
  handled_.fill(0);
  rejected_ = 0;
}

// One call may complete several frames or none, and their replies are returned in arrival order.
std::vector<TFrame> TMeterSim::Feed(const uint8_t* data, size_t size) {
  std::vector<TFrame> replies;
  assembler_.Feed(data, size, [&](const uint8_t* f, size_t n) {
    for (TFrame& r : Handle(f, n)) replies.push_back(std::move(r));
  });
  return replies;
}

void TMeterSim::Note(const std::string& text) const {
  if (OnRequest) OnRequest(text);
}

// A rejected request gets no reply at all and is not counted in handled_.
std::vector<TFrame> TMeterSim::Reject(const std::string& why) {
  ++rejected_;
  Note("rejected: " + why);
  return {};
}

namespace {

// The request size each type must have; 0 for types the meter never takes.
size_t RequestSize(uint8_t type, const uint8_t* frame, size_t size) {
  switch (type) {
    case cmdDevInfo:
    case cmdNamesRead:
    case cmdCoeffsRead:
    case cmdArchStart:
    case cmdClockWrite: return 16;
    case cmdNamesWrite: return 516;
    case cmdArchNext: return 12;
    // A coefficient write holds its material count in byte 7, so 3 materials need 12 + 3 ×
    // kBlockSize bytes.
    case cmdCoeffsWrite: return size >= 8 ? 12 + TCoeffGroup::kBlockSize * frame[7] : 12;
    default: return 0;
  }
}

}  // namespace

std::vector<TFrame> TMeterSim::Handle(const uint8_t* frame, size_t size) {
  // The length field counts every byte after itself, so it is 2 less than the frame size.
  if (size < kMinFrame || size % 4 != 0 || frame[0] != kFrameStart || GetU16(frame + 1) + 2u != size)
    return Reject("not a frame (" + std::to_string(size) + " bytes)");
  const uint8_t type = frame[3];
  // The last word holds the check over all the words before it.
  if (GetU32(frame + size - 4) != CRC32Words(frame, (size - 4) / 4))
    return Reject("type " + std::to_string(type) + ": bad check");
  const size_t expected = RequestSize(type, frame, size);
  if (expected == 0) return Reject("type " + std::to_string(type) + ": not a request");
  if (size != expected)
    return Reject("type " + std::to_string(type) + ": " + std::to_string(size) + " bytes, " + std::to_string(expected) +
                  " expected");

  TFrame reply;
  std::string note;
  switch (type) {
    case cmdDevInfo:
      reply = IdentityReply();
      note = "identity";
      break;
    case cmdNamesRead:
      reply = NamesReply();
      note = "names read";
      break;
    case cmdNamesWrite:
      std::copy(frame + 4, frame + 4 + TMatNames::kSize, Names.Bytes.begin());
      reply = Ack(type);
      note = "names write";
      // The write is stored and acknowledged first, and only then altered, so the client must read
      // it back to find the fault.
      if (SpoilThisWrite()) {
        // The first letter of the first name, or a letter where it was empty.
        Names.Bytes[0] = Names.Bytes[0] == 0 ? uint8_t('?') : uint8_t(Names.Bytes[0] ^ 0x01);
        note += ", stored wrong";
      }
      break;
    case cmdCoeffsRead:
      if (frame[4] >= kCoeffGroups) return Reject("coefficient read of group " + std::to_string(frame[4]));
      reply = GroupReply(frame[4]);
      note = "coefficient read, group " + std::to_string(frame[4]) + ": " +
             std::to_string(GroupBlocksOnWire(Coeffs[frame[4]])) + " materials";
      break;
    case cmdCoeffsWrite:
      if (!StoreGroup(frame, size))
        return Reject("coefficient write of group " + std::to_string(frame[4]) + " with " + std::to_string(frame[7]) +
                      " materials");
      reply = Ack(type);
      note = "coefficient write, group " + std::to_string(frame[4]) + ": " + std::to_string(frame[7]) + " materials";
      // Empty coefficient writes are not passed to SpoilThisWrite, so they do not advance the
      // write count.
      if (frame[7] > 0 && SpoilThisWrite()) {
        Coeffs[frame[4]].At(0, 1, 0) += 1.0f;  // planar A0 of the first material
        note += ", stored wrong";
      }
      break;
    case cmdArchStart:
      reply = ArchStartReply();
      note = "archive start: " + std::to_string(archive_.size()) + " records";
      break;
    case cmdArchNext: reply = ArchNextReply(GetU16(frame + 4), note); break;
    case cmdClockWrite:
      Clock = GetU32(frame + 4);
      reply = Ack(type);
      {
        const TDevDateTime t = DevSecsToDevDateTime(Clock);
        note = "clock set to " + DevDateToStr(t) + " " + DevTimeToStr(t) + " (" + std::to_string(Clock) + ")";
      }
      break;
    default: return Reject("type " + std::to_string(type));
  }
  ++handled_[type];
  Note("request " + std::to_string(type) + ": " + note);
  // The reply is counted and noted before any hostile mode alters or drops it.
  if (hostile_ != THostileMeter::None) return Spoil(type, std::move(reply));
  std::vector<TFrame> out;
  out.push_back(std::move(reply));
  return out;
}

// A chunk of invented records after afterIdx, never empty.
TFrame TMeterSim::RecordsChunk(uint16_t afterIdx) {
  // The records are copies of the last stored one, with Idx and Num raised by one each. For
  // afterIdx 100 and 3 per chunk they carry Idx 101, 102 and 103.
  const size_t k = size_t(perChunk_);
  TFrame f = MakeFrame(cmdArchNext, 12 + TBaseResult::kSize * k);
  PutU16(&f[4], uint16_t(k));
  TBaseResult r = archive_.empty() ? TBaseResult{} : archive_.back();
  r.Idx = afterIdx;
  for (size_t i = 0; i < k; ++i) {
    ++r.Idx;
    ++r.Num;
    r.Encode(&f[8 + TBaseResult::kSize * i]);
  }
  return Sealed(std::move(f));
}

std::vector<TFrame> TMeterSim::Spoil(uint8_t type, TFrame reply) {
  std::vector<TFrame> out;
  switch (hostile_) {
    case THostileMeter::Endless:
      if (type == cmdArchStart) {
        // The reply announces 65535 records, and every later archive-next gets invented records
        // whatever Idx was asked for.
        PutU16(&reply[6], 65535);
        reply = Sealed(std::move(reply));
      } else if (type == cmdArchNext) {
        reply = RecordsChunk(nextIdx_);
        nextIdx_ = uint16_t(nextIdx_ + perChunk_);
      }
      out.push_back(std::move(reply));
      break;
    case THostileMeter::Beyond:
      if (type == cmdArchStart) {
        // The reply announces half the stored count, but at least 1. For 10 records it announces
        // 5.
        PutU16(&reply[6], uint16_t(std::max<size_t>(archive_.size() / 2, 1)));
        reply = Sealed(std::move(reply));
      }
      if (type == cmdArchNext) {
        // A real reply with no records, at the archive's end or for an unknown Idx, is replaced by
        // invented ones so the archive never runs out.
        if (GetU16(&reply[4]) == 0) {
          reply = RecordsChunk(nextIdx_);
          nextIdx_ = uint16_t(nextIdx_ + perChunk_);
        }
        out.push_back(std::move(reply));
        // The second chunk follows every archive-next reply, with Idx values half the index range
        // away from what was asked.
        out.push_back(RecordsChunk(uint16_t(nextIdx_ + 0x8000)));  // unasked
      } else {
        out.push_back(std::move(reply));
      }
      break;
    case THostileMeter::Random: {
      // The frame is resealed, so it passes the check with a random payload of the largest size.
      TFrame f = MakeFrame(type, kMaxFrame);
      for (size_t i = 4; i < f.size(); ++i) f[i] = uint8_t(rnd_.Below(256));
      out.push_back(Sealed(std::move(f)));
      break;
    }
    case THostileMeter::Header:
      // Only start, length and type are left, while the length still claims the full reply.
      reply.resize(4);
      out.push_back(std::move(reply));
      break;
    case THostileMeter::Noise:
    case THostileMeter::RandomFrames:
      // The archive-start reply itself still goes out, since streaming_ is set only after it.
      if (!streaming_) out.push_back(std::move(reply));
      if (type == cmdArchStart) streaming_ = true;
      break;
    case THostileMeter::None: out.push_back(std::move(reply)); break;
  }
  return out;
}

std::vector<uint8_t> TMeterSim::Stream(size_t max) {
  std::vector<uint8_t> out;
  if (!streaming_) return out;
  out.reserve(max);
  while (out.size() < max) {
    // Noise bytes are fully random, so start bytes appear among them.
    if (hostile_ == THostileMeter::Noise) {
      out.push_back(uint8_t(rnd_.Below(256)));
      continue;
    }
    if (streamAt_ == streamFrame_.size()) {
      // These frames are never sealed, so their check words are random like the rest of the
      // payload. streamAt_ lets a frame run across several calls.
      streamFrame_ = MakeFrame(uint8_t(rnd_.Below(256)), kMaxFrame);
      for (size_t i = 4; i < streamFrame_.size(); ++i) streamFrame_[i] = uint8_t(rnd_.Below(256));
      streamAt_ = 0;
    }
    const size_t n = std::min(max - out.size(), streamFrame_.size() - streamAt_);
    out.insert(out.end(), streamFrame_.begin() + std::ptrdiff_t(streamAt_),
               streamFrame_.begin() + std::ptrdiff_t(streamAt_ + n));
    streamAt_ += n;
  }
  return out;
}

// writes_ counts names writes and non-empty coefficient writes, and only the one whose count
// equals CorruptWrite is spoiled.
bool TMeterSim::SpoilThisWrite() { return ++writes_ == CorruptWrite; }

TFrame TMeterSim::Ack(uint8_t type) const { return Sealed(MakeFrame(type, 8)); }

TFrame TMeterSim::IdentityReply() const {
  TFrame f = MakeFrame(cmdDevInfo, 8 + TDeviceInfo::kSize);
  Info.Encode(&f[4]);
  return Sealed(std::move(f));
}

TFrame TMeterSim::NamesReply() const {
  TFrame f = MakeFrame(cmdNamesRead, 516);
  std::copy(Names.Bytes.begin(), Names.Bytes.end(), f.begin() + 4);
  return Sealed(std::move(f));
}

TFrame TMeterSim::GroupReply(uint8_t group) const {
  const TCoeffGroup& g = Coeffs[group];
  // The material count goes in byte 4 of the reply, and the blocks start at offset 8.
  const int k = GroupBlocksOnWire(g);
  TFrame f = MakeFrame(cmdCoeffsRead, 12 + TCoeffGroup::kBlockSize * size_t(k));
  f[4] = uint8_t(k);
  for (int m = 0; m < k; ++m) g.EncodeBlock(m, &f[8 + TCoeffGroup::kBlockSize * size_t(m)]);
  return Sealed(std::move(f));
}

bool TMeterSim::StoreGroup(const uint8_t* frame, size_t size) {
  const uint8_t group = frame[4];
  const int k = frame[7];
  if (group >= kCoeffGroups || k > TCoeffGroup::kMaterials || size != 12 + TCoeffGroup::kBlockSize * size_t(k))
    return false;
  TCoeffGroup& g = Coeffs[group];
  // The group is reset before decoding, so materials past the new count do not survive from an
  // earlier write.
  g = TCoeffGroup{};
  g.count = k;
  for (int m = 0; m < k; ++m) g.DecodeBlock(m, frame + 8 + TCoeffGroup::kBlockSize * size_t(m));
  return true;
}

TFrame TMeterSim::ArchStartReply() const {
  TFrame f = MakeFrame(cmdArchStart, 12 + TBaseResult::kSize + 4);
  if (archive_.empty()) {
    // Nothing stored: the record offered does not carry the announced index.
    TBaseResult none;
    none.Idx = 1;
    PutU16(&f[4], 0);
    PutU16(&f[6], 0);
    none.Encode(&f[12]);
  } else {
    PutU16(&f[4], archive_.front().Idx);
    PutU16(&f[6], uint16_t(archive_.size()));
    archive_.front().Encode(&f[12]);
  }
  return Sealed(std::move(f));
}

TFrame TMeterSim::ArchNextReply(uint16_t afterIdx, std::string& note) const {
  const int32_t at = position_[afterIdx];
  size_t first = 0, k = 0;
  if (at >= 0) {
    first = size_t(at) + 1;
    // For stored Idx 5, 6, 7 and 8 with 2 per chunk, after 6 gives 7 and 8, and after 8 gives 0
    // records.
    k = std::min(archive_.size() - first, size_t(perChunk_));
  }
  TFrame f = MakeFrame(cmdArchNext, 12 + TBaseResult::kSize * k);
  PutU16(&f[4], uint16_t(k));
  for (size_t i = 0; i < k; ++i) archive_[first + i].Encode(&f[8 + TBaseResult::kSize * i]);
  note = "archive next after Idx " + std::to_string(afterIdx) + ": " +
         (at < 0 ? "unknown Idx, 0 records" : std::to_string(k) + " records");
  return Sealed(std::move(f));
}

}  // namespace tarn2

#pragma once
// The meter's side of the protocol: takes request frames and answers them
// as a TARN-2 does, from an identity, an archive, a names table, the
// coefficient groups and a clock that tests and the simulator program set.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/Tarn2Records.h"
#include "device/FrameAssembler.h"
#include "device/Frames.h"
#include "sim/SimRandom.h"

namespace tarn2 {

// Meters that break the protocol, to prove that a client ends in bounded
// time and memory whatever a meter sends.
enum class THostileMeter {
  None,
  Endless,  // announces 65,535 records and answers every chunk request with records
  Beyond,   // announces half its archive, sends records past it, and pushes chunks unasked
  Random,   // answers every request with a frame of the largest size and random bytes
  Header,   // sends the first bytes of each reply and nothing more
  // Both answer the identity and the archive start, then stream unasked and
  // answer nothing more:
  Noise,         // random bytes
  RandomFrames,  // frames of 65,536 random bytes of random types, without a right check
};

class TMeterSim {
 public:
  // The largest chunk whose reply still fits a frame: 12 + 40 * 1638 bytes.
  static constexpr int kMaxRecordsPerChunk = 1638;
  static constexpr int kDefaultRecordsPerChunk = 50;

  // Serial number 0x0805 (A005), an empty archive, the default names and
  // coefficient groups.
  TMeterSim();

  TDeviceInfo Info;
  TMatNames Names;
  TMatCoeffs Coeffs;
  uint32_t Clock = 0;  // last value set by a clock request

  // Replaces the archive, served in the given order. The meter pages by
  // Idx, so false (and nothing changes) when two records share an Idx or
  // there are more than 65535 of them.
  bool SetArchive(std::vector<TBaseResult> records);
  const std::vector<TBaseResult>& Archive() const { return archive_; }

  // Clamped to 1..kMaxRecordsPerChunk.
  void SetRecordsPerChunk(int k);
  int RecordsPerChunk() const { return perChunk_; }

  // One request frame in, its reply frames out (one, or none for a frame
  // the meter does not take: bad size, bad check, unknown type).
  std::vector<TFrame> Handle(const uint8_t* frame, size_t size);
  // A piece of the request stream; requests are cut out of it as the
  // bytes arrive.
  std::vector<TFrame> Feed(const uint8_t* data, size_t size);
  // Forgets a request cut short (the port was closed and opened again).
  void ResetStream() { assembler_.Clear(); }

  // Requests answered, by type, and frames not taken.
  uint32_t Handled(uint8_t type) const { return handled_[type]; }
  uint32_t HandledTotal() const;
  uint32_t Rejected() const { return rejected_; }
  void ResetCounters();

  // Turns the meter hostile; its random bytes follow the seed.
  void SetHostile(THostileMeter kind, uint64_t seed) {
    hostile_ = kind;
    rnd_ = TSimRandom(seed);
  }
  THostileMeter Hostile() const { return hostile_; }
  // A streaming hostile meter sends bytes unasked once its archive start
  // has gone out: up to max of them at each call.
  bool Streaming() const { return streaming_; }
  std::vector<uint8_t> Stream(size_t max);
  void StopStreaming() { streaming_ = false; }

  // A meter whose memory fails: the Nth write that stores anything (a names
  // table, or a coefficient group with materials), counted from 1, stores
  // one name or coefficient wrong and is still acknowledged. 0: never.
  uint32_t CorruptWrite = 0;
  uint32_t WritesStored() const { return writes_; }

  // Called with one line per request handled or rejected, for logs.
  std::function<void(const std::string& note)> OnRequest;

 private:
  TFrame Ack(uint8_t type) const;
  TFrame IdentityReply() const;
  TFrame NamesReply() const;
  TFrame GroupReply(uint8_t group) const;
  TFrame ArchStartReply() const;
  TFrame ArchNextReply(uint16_t afterIdx, std::string& note) const;
  bool StoreGroup(const uint8_t* frame, size_t size);
  void Note(const std::string& text) const;
  std::vector<TFrame> Reject(const std::string& why);
  std::vector<TFrame> Spoil(uint8_t type, TFrame reply);
  TFrame RecordsChunk(uint16_t afterIdx);

  std::vector<TBaseResult> archive_;
  std::vector<int32_t> position_;  // by Idx: position in archive_, or -1
  int perChunk_ = kDefaultRecordsPerChunk;
  std::array<uint32_t, 256> handled_{};
  uint32_t rejected_ = 0;
  TFrameAssembler assembler_;
  THostileMeter hostile_ = THostileMeter::None;
  TSimRandom rnd_{1};
  uint16_t nextIdx_ = 0;  // Idx of the next invented record
  bool streaming_ = false;
  TFrame streamFrame_;  // the random frame being streamed
  size_t streamAt_ = 0;
  uint32_t writes_ = 0;  // writes that stored something
  // Counts a write that stored something; true when it is the one to spoil.
  bool SpoilThisWrite();
};

}  // namespace tarn2

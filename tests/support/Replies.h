/*
 * Builds meter reply frames by hand for link tests. Each function makes a frame of a command type
 * and byte size with MakeFrame, writes its fields at fixed offsets, and calls SealFrame only after
 * every field is written.
 */
#pragma once
// Meter replies built by hand for link tests.
#include <vector>

#include "base/ByteIO.h"
#include "device/Frames.h"

namespace tarn2::test {

inline TBaseResult Rec(uint16_t idx, uint32_t when = 769268730, uint16_t num = 1, uint8_t flags = 0) {
  TBaseResult r;
  r.Idx = idx;
  r.Num = num;
  r.datetime = when;
  r.flags = flags;
  return r;
}

inline TFrame AckReply(uint8_t type) {
  TFrame f = MakeFrame(type, 8);
  SealFrame(f);
  return f;
}

inline TFrame DevInfoReply(uint16_t serial, uint8_t version = dev2) {
  TDeviceInfo info;
  info.DevType = 1;
  info.DevVersion = version;
  info.SerialNumber = serial;
  TFrame f = MakeFrame(cmdDevInfo, 64);
  info.Encode(&f[4]);
  SealFrame(f);
  return f;
}

inline TFrame NamesReply(const TMatNames& names) {
  TFrame f = MakeFrame(cmdNamesRead, 516);
  std::copy(names.Bytes.begin(), names.Bytes.end(), f.begin() + 4);
  SealFrame(f);
  return f;
}

// The index goes at offset 4, the count at 6, and the first record at 12, all inside the 56-byte
// frame.
inline TFrame ArchStartReply(uint16_t idx, uint16_t count, const TBaseResult& first) {
  TFrame f = MakeFrame(cmdArchStart, 56);
  PutU16(&f[4], idx);
  PutU16(&f[6], count);
  first.Encode(&f[12]);
  SealFrame(f);
  return f;
}

// The frame is 12 bytes plus 40 per record, with the count at offset 4 and record i at 8 + 40*i.
// For example, three records make a 132-byte frame with records at 8, 48 and 88.
inline TFrame ChunkReply(const std::vector<TBaseResult>& recs) {
  TFrame f = MakeFrame(cmdArchNext, 12 + 40 * recs.size());
  PutU16(&f[4], uint16_t(recs.size()));
  for (size_t i = 0; i < recs.size(); ++i) recs[i].Encode(&f[8 + 40 * i]);
  SealFrame(f);
  return f;
}

// There is one 64-byte block per block that GroupBlocksOnWire reports, and its count goes in the
// single byte at offset 4.
inline TFrame GroupReply(const TCoeffGroup& g) {
  const int k = GroupBlocksOnWire(g);
  TFrame f = MakeFrame(cmdCoeffsRead, 12 + 64 * size_t(k));
  f[4] = uint8_t(k);
  for (int m = 0; m < k; ++m) g.EncodeBlock(m, &f[8 + 64 * size_t(m)]);
  SealFrame(f);
  return f;
}

}  // namespace tarn2::test

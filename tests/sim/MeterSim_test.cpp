/*
 * Tests the meter simulator at the level of single frames. It checks replies to identity, names
 * and coefficient-group requests, the storing and acknowledgement of writes, the spoiling of one
 * chosen storing write, the silent refusal of frames it does not take, paging of the archive by
 * Idx, and the cutting of requests out of a byte stream. Ask and ExpectWellFormed check every
 * reply's header and CRC, and Page walks the archive the way the link does. Every test builds its
 * own TMeterSim, so counters such as Handled and Rejected start at zero.
 */
#include "sim/MeterSim.h"

#include <gtest/gtest.h>

#include "base/ByteIO.h"
#include "base/MCU_utils.h"
#include "sim/SimArchive.h"

namespace tarn2 {
namespace {

// The one reply to a request; fails the test when there is not exactly one.
TFrame Ask(TMeterSim& m, const TFrame& request) {
  // Handle returns every reply produced by one request. When there is none, an empty frame is
  // returned so callers can continue after the recorded failure.
  std::vector<TFrame> r = m.Handle(request.data(), request.size());
  EXPECT_EQ(r.size(), 1u) << "request type " << int(request[3]);
  return r.empty() ? TFrame{} : r[0];
}

// Header and check of a reply as the meter must build them.
void ExpectWellFormed(const TFrame& f, uint8_t type, size_t size) {
  // Reply layout: byte 0 is the start marker, bytes 1–2 hold the size minus two, byte 3 is the
  // type, and the last four bytes are a CRC32 over all preceding 32-bit words. For example, the
  // 64-byte identity reply carries length 62 and its check covers 15 words.
  ASSERT_EQ(f.size(), size);
  EXPECT_EQ(f[0], kFrameStart);
  EXPECT_EQ(GetU16(&f[1]) + 2u, size);
  EXPECT_EQ(f[3], type);
  EXPECT_EQ(GetU32(&f[size - 4]), CRC32Words(f.data(), (size - 4) / 4));
}

TEST(MeterSim, AnswersIdentityNamesAndEveryGroup) {
  TMeterSim m;
  m.Info.SerialNumber = 0x1234;
  const TFrame id = Ask(m, BuildDevInfoRequest());
  ExpectWellFormed(id, cmdDevInfo, 64);
  EXPECT_EQ(TDeviceInfo::Decode(&id[4]), m.Info);
  EXPECT_EQ(m.Info.DevType, 1);
  EXPECT_EQ(m.Info.DevVersion, dev2);

  const TFrame names = Ask(m, BuildNamesRead());
  ExpectWellFormed(names, cmdNamesRead, 516);
  EXPECT_TRUE(std::equal(m.Names.Bytes.begin(), m.Names.Bytes.end(), names.begin() + 4));

  // Coefficient replies are 12 + 64 × count bytes: the count at byte 4, material blocks of 64
  // bytes from byte 8, then the CRC. Group 2 with 3 materials is 204 bytes.
  const int counts[kCoeffGroups] = {15, 13, 3, 14, 20};
  for (int g = 0; g < kCoeffGroups; ++g) {
    SCOPED_TRACE(g);
    ASSERT_EQ(m.Coeffs[g].count, counts[g]);
    const TFrame f = Ask(m, BuildCoeffsGroupRead(uint8_t(g)));
    ExpectWellFormed(f, cmdCoeffsRead, 12 + 64 * size_t(counts[g]));
    EXPECT_EQ(f[4], counts[g]);
    TCoeffGroup got;
    for (int k = 0; k < counts[g]; ++k) got.DecodeBlock(k, &f[8 + 64 * size_t(k)]);
    // The count is set explicitly so that the equality check below also covers the material count,
    // not just the decoded blocks.
    got.count = counts[g];
    EXPECT_EQ(got, m.Coeffs[g]);
  }
  // One identity request, one names request and five group reads add up to the total of 7.
  EXPECT_EQ(m.Handled(cmdDevInfo), 1u);
  EXPECT_EQ(m.Handled(cmdNamesRead), 1u);
  EXPECT_EQ(m.Handled(cmdCoeffsRead), 5u);
  EXPECT_EQ(m.HandledTotal(), 7u);
}

TEST(MeterSim, StoresWritesAndAcknowledgesThem) {
  TMeterSim m;
  TMatNames names;
  names.Bytes.fill('x');
  // Each acknowledgement is a bare 8-byte frame: the four-byte header and the CRC.
  ExpectWellFormed(Ask(m, BuildNamesWrite(names)), cmdNamesWrite, 8);
  EXPECT_EQ(m.Names, names);

  ExpectWellFormed(Ask(m, BuildClockWrite(769268730)), cmdClockWrite, 8);
  EXPECT_EQ(m.Clock, 769268730u);

  TCoeffGroup g;
  g.count = 2;
  g.At(0, 0, 0) = 1.5f;
  g.At(1, 3, 3) = -2.25e-4f;
  ExpectWellFormed(Ask(m, BuildCoeffsGroupWrite(3, g)), cmdCoeffsWrite, 8);
  // Writing group 3 with two materials stores exactly that group, compared whole.
  EXPECT_EQ(m.Coeffs[3], g);  // materials past the count are cleared

  TCoeffGroup none;
  // A write of an empty group stores a count of zero.
  ExpectWellFormed(Ask(m, BuildCoeffsGroupWrite(0, none)), cmdCoeffsWrite, 8);
  EXPECT_EQ(m.Coeffs[0].count, 0);
}

// The failing memory of --corrupt-writes: only the Nth write that stores
// something is spoilt, by one value, and it is acknowledged like the others.
TEST(MeterSim, TheNthStoringWriteKeepsOneValueWrong) {
  TMeterSim m;
  // Only writes that store something are counted: the empty group write is skipped, so the
  // coefficient write at the third count is spoiled (0.25 becomes 1.25) while still acknowledged
  // normally, and the fourth write stores correctly again.
  m.CorruptWrite = 3;
  TMatNames names;
  names.Bytes.fill('x');
  TCoeffGroup g;
  g.count = 2;
  g.At(0, 1, 0) = 0.25f;
  Ask(m, BuildNamesWrite(names));  // 1
  EXPECT_EQ(m.Names, names);
  Ask(m, BuildCoeffsGroupWrite(0, TCoeffGroup{}));  // stores no material: not counted
  Ask(m, BuildCoeffsGroupWrite(1, g));              // 2
  EXPECT_EQ(m.Coeffs[1], g);
  ExpectWellFormed(Ask(m, BuildCoeffsGroupWrite(2, g)), cmdCoeffsWrite, 8);  // 3
  TCoeffGroup wrong = g;
  wrong.At(0, 1, 0) = 1.25f;
  EXPECT_EQ(m.Coeffs[2], wrong);
  Ask(m, BuildCoeffsGroupWrite(2, g));  // 4
  EXPECT_EQ(m.Coeffs[2], g);

  // With CorruptWrite = 1 the first names write is spoiled: only byte 0 changes from 'x' to 'y',
  // and one stored write is counted.
  TMeterSim n;
  n.CorruptWrite = 1;
  ExpectWellFormed(Ask(n, BuildNamesWrite(names)), cmdNamesWrite, 8);
  EXPECT_EQ(n.Names.Bytes[0], 'y');
  EXPECT_TRUE(std::equal(names.Bytes.begin() + 1, names.Bytes.end(), n.Names.Bytes.begin() + 1));
  EXPECT_EQ(n.WritesStored(), 1u);
}

// Frames a meter does not take get no answer and change nothing.
TEST(MeterSim, IgnoresFramesItDoesNotTake) {
  // The frame is resealed after its type is changed, so only the type is wrong and the check still
  // passes.
  auto withType = [](TFrame f, uint8_t type) {
    f[3] = type;
    SealFrame(f);
    return f;
  };
  TFrame badCheck = BuildDevInfoRequest();
  // One bit is flipped without resealing, so only the check fails.
  badCheck[15] ^= 1;
  TFrame longIdentity = MakeFrame(cmdDevInfo, 20);
  SealFrame(longIdentity);
  TFrame groupFive = BuildCoeffsGroupRead(5);
  TCoeffGroup twoMaterials;
  twoMaterials.count = 2;
  TFrame writeGroupFive = BuildCoeffsGroupWrite(5, twoMaterials);
  // The material count for a write sits at byte 7. A frame sized for 21 materials, one more than
  // any group listed above holds, must be refused.
  TFrame tooManyMaterials = MakeFrame(cmdCoeffsWrite, 12 + 64 * 21);
  tooManyMaterials[7] = 21;
  SealFrame(tooManyMaterials);
  TFrame countBeyondFrame = BuildCoeffsGroupWrite(1, twoMaterials);
  // A count of 3 claims one material more than this two-material frame carries.
  countBeyondFrame[7] = 3;
  SealFrame(countBeyondFrame);
  TFrame wrongLength = BuildArchStart();
  wrongLength[1] = 0x0A;

  const struct {
    const char* what;
    TFrame frame;
  } cases[] = {
      {"bad check", badCheck},
      {"identity request of 20 bytes", longIdentity},
      {"type 0", withType(BuildDevInfoRequest(), 0)},
      {"type 2", withType(BuildDevInfoRequest(), 2)},
      {"type 9", withType(BuildDevInfoRequest(), 9)},
      {"type 11", withType(BuildDevInfoRequest(), 11)},
      {"read of group 5", groupFive},
      {"write of group 5", writeGroupFive},
      {"write of 21 materials", tooManyMaterials},
      {"count beyond the frame", countBeyondFrame},
      {"length field off", wrongLength},
      {"too short", TFrame{0x80, 0x02, 0x00, 0x01}},
  };
  // Each malformed frame goes to a fresh meter, so it must produce no reply, exactly one
  // rejection, no handled request and unchanged coefficients.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMeterSim m;
    const TMatCoeffs before = m.Coeffs;
    EXPECT_TRUE(m.Handle(c.frame.data(), c.frame.size()).empty());
    EXPECT_EQ(m.Rejected(), 1u);
    EXPECT_EQ(m.HandledTotal(), 0u);
    EXPECT_EQ(m.Coeffs, before);
  }
}

// Walks the archive as the link does: start, then "next after the last
// Idx" until the meter has nothing more; returns the chunk sizes seen.
std::vector<size_t> Page(TMeterSim& m, std::vector<TBaseResult>& got) {
  std::vector<size_t> chunks;
  // The start reply is 56 bytes: the first Idx at byte 4, the record count at byte 6, and the
  // first record from byte 12.
  const TFrame start = Ask(m, BuildArchStart());
  ExpectWellFormed(start, cmdArchStart, 56);
  const uint16_t index = GetU16(&start[4]);
  const uint16_t count = GetU16(&start[6]);
  const TBaseResult first = TBaseResult::Decode(&start[12]);
  EXPECT_EQ(count, m.Archive().size());
  if (count == 0) {
    // When the archive is empty, the record in the start reply must not carry the offered Idx, so
    // the link cannot take it as a real record.
    EXPECT_NE(first.Idx, index) << "an empty archive must not offer a record";
    return chunks;
  }
  EXPECT_EQ(first.Idx, index);
  got.push_back(first);
  uint16_t last = first.Idx;
  // Each continuation asks for the records after the last Idx received; its reply is 12 + 40 × k
  // bytes with records from byte 8. The guard is above the 65535 records an archive may hold, so a
  // meter that never sends an empty chunk cannot loop forever.
  for (int guard = 0; guard < 70000; ++guard) {
    const TFrame f = Ask(m, BuildArchNext(last));
    const size_t k = GetU16(&f[4]);
    ExpectWellFormed(f, cmdArchNext, 12 + 40 * k);
    chunks.push_back(k);
    if (k == 0) break;
    for (size_t i = 0; i < k; ++i) got.push_back(TBaseResult::Decode(&f[8 + 40 * i]));
    last = got.back().Idx;
  }
  return chunks;
}

TEST(MeterSim, PagesTheArchiveByIdx) {
  // The start reply carries the first record, so the chunks hold the remaining n − 1 records. With
  // 100 records and chunks of 50, the 99 after the first split into 50, 49 and a final 0; with
  // 3000 and 1638, the 2999 split into 1638 and 1361.
  const struct {
    size_t n;
    int chunk;
    uint16_t firstIdx;
    std::vector<size_t> chunks;  // k of each continuation reply, the final 0 included
  } cases[] = {
      {0, 50, 0, {}},
      {1, 50, 100, {0}},
      {5, 2, 65534, {2, 2, 0}},
      {100, 50, 65500, {50, 49, 0}},
      {101, 50, 7, {50, 50, 0}},  // records after the first: a multiple of the chunk
      {51, 50, 65535, {50, 0}},
      {3000, 1638, 64000, {1638, 1361, 0}},  // the largest chunk that fits a frame
      {4, 1, 0, {1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " records, chunk " << c.chunk << ", first Idx " << c.firstIdx);
    TMeterSim m;
    m.SetRecordsPerChunk(c.chunk);
    ASSERT_TRUE(m.SetArchive(GenerateArchive(c.n, 42, c.firstIdx)));
    std::vector<TBaseResult> got;
    EXPECT_EQ(Page(m, got), c.chunks);
    EXPECT_EQ(got, m.Archive());
  }
}

TEST(MeterSim, ChunkAfterAnUnknownIdxIsEmpty) {
  TMeterSim m;
  ASSERT_TRUE(m.SetArchive(GenerateArchive(10, 1, 100)));
  // In an archive of ten records starting at Idx 100, Idx 99 lies before it, 110 after it and 0
  // outside it; each gets an empty 12-byte chunk.
  for (uint16_t idx : {uint16_t(99), uint16_t(110), uint16_t(0)}) {
    const TFrame f = Ask(m, BuildArchNext(idx));
    EXPECT_EQ(GetU16(&f[4]), 0) << idx;
    EXPECT_EQ(f.size(), 12u);
  }
}

TEST(MeterSim, RecordsPerChunkStayWithinAFrame) {
  TMeterSim m;
  // Requested sizes are clamped: 12 + 40 × 1638 = 65532 bytes is the largest chunk that fits
  // within kMaxFrame, and a request of 0 becomes 1.
  m.SetRecordsPerChunk(5000);
  EXPECT_EQ(m.RecordsPerChunk(), 1638);
  EXPECT_LE(12 + 40 * size_t(m.RecordsPerChunk()), kMaxFrame);
  m.SetRecordsPerChunk(0);
  EXPECT_EQ(m.RecordsPerChunk(), 1);
}

TEST(MeterSim, RefusesArchivesItCannotPage) {
  TMeterSim m;
  ASSERT_TRUE(m.SetArchive(GenerateArchive(3, 1, 10)));
  std::vector<TBaseResult> twice = GenerateArchive(3, 2, 20);
  twice[2].Idx = twice[0].Idx;
  // An archive with a repeated Idx, or one with 65536 records, is refused, and a refused archive
  // leaves the previous archive in place.
  EXPECT_FALSE(m.SetArchive(twice));
  EXPECT_FALSE(m.SetArchive(std::vector<TBaseResult>(65536)));
  EXPECT_EQ(m.Archive(), GenerateArchive(3, 1, 10));
  // Idx values of the archive replaced must not linger.
  ASSERT_TRUE(m.SetArchive(GenerateArchive(3, 1, 500)));
  // After the archive is replaced by one starting at 500, asking after Idx 10 from the old archive
  // must return nothing.
  const TFrame f = Ask(m, BuildArchNext(10));
  EXPECT_EQ(GetU16(&f[4]), 0);
}

TEST(MeterSim, CutsRequestsOutOfAStream) {
  TMeterSim m;
  // The request frames are preceded by bytes that belong to no request, including a false start,
  // which the meter has to skip.
  std::vector<uint8_t> stream = {0x00, 0x13, 0x80, 0x01};  // noise and a false start
  for (const TFrame& f : {BuildDevInfoRequest(), BuildClockWrite(7), BuildNamesRead()})
    stream.insert(stream.end(), f.begin(), f.end());

  // All at once, then byte by byte: the same replies in the same order.
  std::vector<TFrame> whole = m.Feed(stream.data(), stream.size());
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(whole[0][3], cmdDevInfo);
  EXPECT_EQ(whole[1][3], cmdClockWrite);
  EXPECT_EQ(whole[2][3], cmdNamesRead);
  std::vector<TFrame> bytewise;
  for (uint8_t b : stream)
    for (TFrame& r : m.Feed(&b, 1)) bytewise.push_back(std::move(r));
  EXPECT_EQ(bytewise, whole);
  EXPECT_EQ(m.Clock, 7u);
}

TEST(MeterSim, ResetStreamDropsAPartialRequest) {
  TMeterSim m;
  const TFrame req = BuildDevInfoRequest();
  // Ten bytes are an incomplete request and produce no reply. ResetStream discards them, so the
  // whole request that follows is read from its own start.
  EXPECT_TRUE(m.Feed(req.data(), 10).empty());
  m.ResetStream();
  EXPECT_EQ(m.Feed(req.data(), req.size()).size(), 1u);
}

TEST(MeterSim, ReportsEachRequest) {
  TMeterSim m;
  ASSERT_TRUE(m.SetArchive(GenerateArchive(3, 1, 10)));
  std::vector<std::string> notes;
  m.OnRequest = [&](const std::string& n) { notes.push_back(n); };
  Ask(m, BuildArchNext(10));
  TFrame bad = BuildNamesRead();
  // Changing byte 4 without resealing breaks the check, so the second note reports a rejected
  // frame rather than a handled request.
  bad[4] = 1;
  m.Handle(bad.data(), bad.size());
  // OnRequest is called once for the handled continuation and once for the rejected frame, and the
  // continuation's note counts the records it sent.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("2 records"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("bad check"), std::string::npos) << notes[1];
}

}  // namespace
}  // namespace tarn2

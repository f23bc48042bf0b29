/*
 * Drives TTarn2Base over a fake serial port. Each test issues requests through the link, feeds
 * reply frames from the test helpers into the fake port, and checks three things: the frames
 * written, the completion events with the download progress seen at each, and the state the link
 * holds. The cases cover connecting and identity, archive download paging, ending, cancelling and
 * cut-off, names and coefficient sequences, clock setting, refusal of malformed or unrequested
 * replies, line statistics, the check rule among noise, split frames, and dropping the link inside
 * an event.
 */
#include "device/Tarn2Base.h"

#include <gtest/gtest.h>

#include "archive/MemoryGrid.h"
#include "base/ByteIO.h"
#include "support/FakeComPort.h"
#include "support/Replies.h"

namespace tarn2 {
namespace {

using namespace test;

// A link on a fake port that records every completion event together with
// the download progress the handler saw.
struct LinkFixture : ::testing::Test {
  // State shared with the fake port: the frames written, the log of probe, open and close calls,
  // names marked busy, and whether it is open.
  FakeComPort::State port;
  // Ownership of the port moves into the link in SetUp. This pointer is kept only to push received
  // bytes and failures into it.
  FakeComPort* fake = nullptr;
  std::shared_ptr<TTarn2Base> link;
  // Parallel to currents: entry i of currents is the download's Current when event i was raised.
  std::vector<TOperationType> events;
  std::vector<int> currents;

  void SetUp() override {
    auto p = std::make_unique<FakeComPort>(port);
    fake = p.get();
    link = TTarn2Base::Create(std::move(p));
    // Progress is read through link inside the handler. The last test replaces this handler
    // because it resets link.
    link->SetOnComplete([this](TOperationType op) {
      events.push_back(op);
      currents.push_back(link->GetArchLoadProgress().Current);
    });
  }
  void Receive(const TFrame& f) { fake->Receive(f); }
  const TFrame& LastWrite() { return port.writes.back(); }
  // Byte 3 of a frame is its type.
  uint8_t LastType() { return LastWrite()[3]; }
};

// Defaults before any connect: no port name, an empty title, the clock text of a zero time, and
// the port set to 115200 baud with 8 data bits.
TEST_F(LinkFixture, ConstructionState) {
  EXPECT_EQ(link->GetLang(), ruRU);
  EXPECT_EQ(link->GetDevVersion(), devUnknown);
  EXPECT_EQ(link->GetResultCount(), 0);
  EXPECT_EQ(link->GetPortName(), "COM?");
  EXPECT_EQ(link->GetDeviceTitle(), u"");
  EXPECT_EQ(link->GetDevClockText(), u"00:00 00.00.2000");
  EXPECT_EQ(fake->BaudRate, 115200);
  EXPECT_EQ(fake->DataBits, 8);
  EXPECT_FALSE(fake->TriggersOnRxChar);
}

// Connect probes the name before opening it, then writes the identity request. Only the identity
// reply raises otDevConnect.
TEST_F(LinkFixture, IdentificationProbesOpensAndAsks) {
  ASSERT_TRUE(link->Connect("ttyACM0"));
  EXPECT_EQ(port.log, (std::vector<std::string>{"probe ttyACM0", "open ttyACM0"}));
  EXPECT_EQ(LastWrite(), BuildDevInfoRequest());
  EXPECT_EQ(link->GetPortName(), "ttyACM0");
  Receive(DevInfoReply(0x0805));
  EXPECT_EQ(events, std::vector<TOperationType>{otDevConnect});
  link->SetLang(enUS);
  EXPECT_EQ(link->GetDeviceTitle(), u"TARN-2 \u2116 A005");
  EXPECT_EQ(link->GetDevVersion(), dev2);
}

// Reconnecting to the port already open closes and reopens it without a probe, so a busy mark on
// that name cannot make it fail, and the identity is kept.
TEST_F(LinkFixture, ConnectToTheSamePortSkipsProbeAndKeepsIdentity) {
  link->Connect("ttyACM0");
  Receive(DevInfoReply(0x0805));
  port.log.clear();
  port.busy.insert("ttyACM0");  // a probe would fail now
  EXPECT_TRUE(link->Connect("ttyACM0"));
  EXPECT_EQ(port.log, (std::vector<std::string>{"close ttyACM0", "open ttyACM0"}));
  EXPECT_NE(link->GetDeviceTitle(), u"");
}

// A connect that fails on another name clears the identity but leaves the old port open under its
// old name. The error stays readable until a later connect succeeds.
TEST_F(LinkFixture, ConnectToAnotherPortClearsIdentityAndFailsWhenBusy) {
  link->Connect("ttyACM0");
  Receive(DevInfoReply(0x0805));
  port.busy.insert("ttyACM1");
  EXPECT_FALSE(link->Connect("ttyACM1"));
  ASSERT_TRUE(link->LastPortError());
  EXPECT_EQ(link->LastPortError()->Kind, TPortFailure::Busy);
  EXPECT_EQ(link->LastPortError()->Where, "ttyACM1");
  EXPECT_EQ(link->GetDeviceTitle(), u"");
  EXPECT_EQ(link->GetPortName(), "ttyACM0");  // still open on its old name
  EXPECT_TRUE(link->Connect("ttyACM2"));
  EXPECT_FALSE(link->LastPortError()) << "a connect that went well forgets the old failure";
  EXPECT_EQ(port.log.back(), "open ttyACM2");
  EXPECT_EQ(link->GetPortName(), "ttyACM2");
}

TEST_F(LinkFixture, DisconnectClosesAndKeepsData) {
  link->Connect("ttyACM0");
  Receive(DevInfoReply(0x0805));
  link->Disconnect();
  EXPECT_EQ(link->GetPortName(), "COM?");
  EXPECT_NE(link->GetDeviceTitle(), u"");
  // The single write is the identity request: Disconnect itself writes nothing.
  EXPECT_EQ(port.writes.size(), 1u);
}

// A port failure is reported as otDevDisconnected with the kind, port name and message. The fake
// still counts as open, so the link does not close it here.
TEST_F(LinkFixture, PortErrorBecomesDisconnectedAndChangesNothing) {
  link->Connect("ttyACM0");
  fake->Fail("device gone", TPortFailure::ClosedByDevice);
  EXPECT_EQ(events, std::vector<TOperationType>{otDevDisconnected});
  EXPECT_TRUE(port.open);
  EXPECT_EQ(link->LastPortError(), (TPortError{TPortFailure::ClosedByDevice, "ttyACM0", "device gone"}));
}

struct DownloadCase {
  const char* name;
  // The record count the archive start reply announces.
  uint16_t announced;
  std::vector<std::vector<uint16_t>> chunks;  // Idx values per chunk reply
  uint16_t startIdx;
  // When this differs from startIdx, the download ends at once with nothing stored.
  uint16_t firstIdx;  // Idx the start record carries
  std::vector<TOperationType> events;
  std::vector<int> currents;
  size_t stored;
  // Expected statistics count, which differs from announced only when fewer or more records
  // arrived.
  int32_t readed = -1;  // the count the statistics take; -1: as announced
};

class Download : public LinkFixture, public ::testing::WithParamInterface<DownloadCase> {};

// A chunk is sent only after checking that the link's last write asked for the next one. Each
// chunk's records are built from the listed Idx values.
TEST_P(Download, EventsProgressAndRequests) {
  const DownloadCase& c = GetParam();
  link->ReadData();
  EXPECT_EQ(LastWrite(), BuildArchStart());
  Receive(ArchStartReply(c.startIdx, c.announced, Rec(c.firstIdx)));
  EXPECT_EQ(link->GetArchLoadProgress().Total, c.announced);
  for (const auto& chunk : c.chunks) {
    ASSERT_EQ(LastType(), cmdArchNext);
    std::vector<TBaseResult> recs;
    for (uint16_t idx : chunk) recs.push_back(Rec(idx));
    Receive(ChunkReply(recs));
  }
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(currents, c.currents);
  EXPECT_EQ(link->Store().size(), c.stored);
  EXPECT_EQ(link->LoadCtl().last_readed, c.readed < 0 ? c.announced : c.readed);
}

// Tracing "five": the start record makes Current 1, chunk {8, 9} makes 3 with a continue event,
// and {10, 11} reaches the announced 5 and completes. In "one", the start record alone completes,
// so no chunk is asked for. In "more than announced", 3 records already pass the announced 2, but
// the download continues until the empty chunk ends it at 3.
INSTANTIATE_TEST_SUITE_P(
    Link, Download,
    ::testing::Values(
        DownloadCase{"none", 0, {}, 0, 0xFFFF, {otArchReadComplete}, {0}, 0},
        DownloadCase{"one", 1, {}, 7, 7, {otArchReadComplete}, {1}, 1},
        DownloadCase{"five", 5, {{8, 9}, {10, 11}}, 7, 7, {otArchReadContinue, otArchReadComplete}, {3, 5}, 5},
        // Statistics count what arrived, fewer or more than announced.
        DownloadCase{
            "empty chunk ends early", 5, {{8}, {}}, 7, 7, {otArchReadContinue, otArchReadComplete}, {2, 2}, 2, 2},
        DownloadCase{"start record of another index ends at once", 9, {}, 7, 8, {otArchReadComplete}, {0}, 0, 0},
        DownloadCase{"more than announced goes on until an empty chunk",
                     2,
                     {{8, 9}, {}},
                     7,
                     7,
                     {otArchReadContinue, otArchReadComplete},
                     {3, 3},
                     3,
                     3}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The next request carries the Idx of the last record in the chunk, not the largest. Chunk
// {0x1240, 0x1234} therefore asks from 0x1234.
TEST_F(LinkFixture, DownloadPagesByTheLastReceivedIdx) {
  size_t writesAtEvent = 0;
  link->SetOnComplete([&](TOperationType) { writesAtEvent = port.writes.size(); });
  link->ReadData();
  Receive(ArchStartReply(0x1233, 5, Rec(0x1233)));
  EXPECT_EQ(LastWrite(), BuildArchNext(0x1233));
  Receive(ChunkReply({Rec(0x1240), Rec(0x1234)}));
  EXPECT_EQ(LastWrite(), BuildArchNext(0x1234));
  // The continuation event comes before the next request is written.
  EXPECT_EQ(writesAtEvent, 2u);
  EXPECT_EQ(port.writes.size(), 3u);
}

TEST_F(LinkFixture, DownloadAppendsToResultsAlreadyHeld) {
  for (int i = 0; i < 100; ++i) link->Store().Append({Rec(uint16_t(i)), u"kept"});
  link->ReadData();
  Receive(ArchStartReply(1, 3, Rec(1)));
  // With 100 results held and 3 announced, the expected end is 100 + 3 = 103. New records get an
  // empty comment and old ones keep theirs.
  EXPECT_EQ(link->LoadCtl().cnt_at_start, 100);
  EXPECT_EQ(link->LoadCtl().cnt_at_end, 103);
  Receive(ChunkReply({Rec(2), Rec(3)}));
  EXPECT_EQ(events, std::vector<TOperationType>{otArchReadComplete});
  EXPECT_EQ(link->Store().size(), 103u);
  EXPECT_EQ(link->Store()[0].Comment, u"kept");
  EXPECT_EQ(link->Store()[102].Comment, u"");
}

// A cancelled download keeps what arrived, ends once, and the chunk still on
// the way changes nothing.
TEST_F(LinkFixture, CancelledDownloadKeepsWhatArrivedAndRefusesTheRest) {
  EXPECT_FALSE(link->CancelDownload()) << "nothing to cancel";
  link->ReadData();
  Receive(ArchStartReply(1, 5, Rec(1)));
  Receive(ChunkReply({Rec(2), Rec(3)}));
  ASSERT_EQ(events, std::vector<TOperationType>{otArchReadContinue});
  // Cancelling raises the completion at once, counting the start record and the two chunk records:
  // 3.
  ASSERT_TRUE(link->CancelDownload());
  EXPECT_EQ(events, (std::vector<TOperationType>{otArchReadContinue, otArchReadComplete}));
  EXPECT_EQ(link->LoadCtl().last_readed, 3);
  const size_t writes = port.writes.size();
  // The late chunk is dropped: nothing stored, no request written, no second completion.
  Receive(ChunkReply({Rec(4), Rec(5)}));
  EXPECT_EQ(link->Store().size(), 3u);
  EXPECT_EQ(port.writes.size(), writes) << "no further request";
  EXPECT_EQ(events.size(), 2u);
  EXPECT_FALSE(link->CancelDownload());
}

// A download asked for while one runs replaces it: a chunk still on the way
// for the old one is not taken into the new one.
TEST_F(LinkFixture, ADownloadAskedForAgainReplacesTheRunningOne) {
  link->ReadData();
  Receive(ArchStartReply(1, 5, Rec(1)));
  Receive(ChunkReply({Rec(2), Rec(3)}));
  // A second ReadData writes a fresh ArchStart. The old download's chunk arriving before the new
  // start reply is dropped, and the new download then appends its 5 records to the 3 held.
  link->ReadData();
  EXPECT_EQ(LastWrite(), BuildArchStart());
  const size_t writes = port.writes.size();
  Receive(ChunkReply({Rec(4), Rec(5)}));  // the old download's next chunk
  EXPECT_EQ(link->Store().size(), 3u);
  EXPECT_EQ(port.writes.size(), writes);
  Receive(ArchStartReply(1, 5, Rec(1)));
  Receive(ChunkReply({Rec(2), Rec(3)}));
  Receive(ChunkReply({Rec(4), Rec(5)}));
  EXPECT_EQ(events.back(), otArchReadComplete);
  EXPECT_EQ(link->Store().size(), 3u + 5u);
}

TEST_F(LinkFixture, NamesReadAndWrite) {
  TMatNames names;
  names.Entry(3)[0] = 'Q';
  link->ReadMatNames();
  EXPECT_EQ(LastWrite(), BuildNamesRead());
  Receive(NamesReply(names));
  EXPECT_EQ(link->MatNames(), names);
  EXPECT_EQ(events, std::vector<TOperationType>{otNamesRead});
  TMemoryGrid grid;
  // Filling a grid from the held names and applying it back writes exactly the names-write frame
  // of those names.
  link->UpdateNamesGrid(grid);
  link->ApplyNamesGrid(grid);
  EXPECT_EQ(LastWrite(), BuildNamesWrite(names));
  Receive(AckReply(cmdNamesWrite));
  EXPECT_EQ(events.back(), otNamesWrite);
}

// A coefficient read first reads the names without an event, then reads groups 0 to 4. Each group
// is asked for only after the previous reply, giving 1 + 5 = 6 writes and a single event at the
// end.
TEST_F(LinkFixture, CoefficientReadGoesThroughNamesAndFiveGroups) {
  TMatNames names;
  names.Entry(0)[0] = 'N';
  link->ReadMatCoeffs();
  EXPECT_EQ(LastWrite(), BuildNamesRead());
  Receive(NamesReply(names));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(link->MatNames(), names);
  // Group 2's reply carries count 3, so material 5 lies beyond it. A reply overwrites only the
  // materials within its count.
  link->MatCoeffs()[2].At(5, 0, 0) = 9.0f;  // beyond the reply's count: kept
  for (uint8_t g = 0; g < 5; ++g) {
    ASSERT_EQ(LastWrite(), BuildCoeffsGroupRead(g));
    TCoeffGroup grp;
    grp.count = g + 1;
    grp.At(g, 1, 2) = float(g) + 0.5f;
    Receive(GroupReply(grp));
    EXPECT_EQ(link->MatCoeffs()[g].count, g + 1);
    EXPECT_EQ(link->MatCoeffs()[g].At(g, 1, 2), float(g) + 0.5f);
  }
  EXPECT_EQ(events, std::vector<TOperationType>{otCoeffsRead});
  EXPECT_EQ(link->MatCoeffs()[2].At(5, 0, 0), 9.0f);
  EXPECT_EQ(port.writes.size(), 6u);
  // A names read afterwards reports itself again.
  link->ReadMatNames();
  Receive(NamesReply(names));
  EXPECT_EQ(events.back(), otNamesRead);
}

TEST_F(LinkFixture, CoefficientWriteSendsFiveGroupsInTurn) {
  for (int g = 0; g < 5; ++g) {
    link->MatCoeffs()[g].count = 20 - g;
    link->MatCoeffs()[g].At(0, 0, 0) = float(g);
  }
  link->WriteMatCoeffs();
  // Group g is written only after the acknowledgement for group g - 1.
  for (uint8_t g = 0; g < 5; ++g) {
    ASSERT_EQ(LastWrite(), BuildCoeffsGroupWrite(g, link->MatCoeffs()[g]));
    Receive(AckReply(cmdCoeffsWrite));
  }
  EXPECT_EQ(events, std::vector<TOperationType>{otCoeffsWrite});
  EXPECT_EQ(port.writes.size(), 5u);
  // After the sequence has ended, another acknowledgement is not tied to any request and raises
  // nothing.
  Receive(AckReply(cmdCoeffsWrite));  // unrequested: ignored
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LinkFixture, ClockSendsThePcLocalTime) {
  link->SetClock([] { return TDateTime{2024, 5, 17, 13, 45, 30, 999}; });
  link->SynchronyzeClock();
  // 769268730 is the number of seconds from 2000-01-01 00:00:00 to 2024-05-17 13:45:30; the 999
  // milliseconds are dropped.
  EXPECT_EQ(LastWrite(), BuildClockWrite(769268730));
  Receive(AckReply(cmdClockWrite));
  EXPECT_EQ(events, std::vector<TOperationType>{otClockWrite});
}

TEST_F(LinkFixture, ResultDeleteFrameIsReported) {
  // The test sends no request before this acknowledgement, yet it raises an event.
  Receive(AckReply(cmdResultDelete));
  EXPECT_EQ(events, std::vector<TOperationType>{otResultDelete});
}

// Changes the frame size, rewrites the length field as size - 2 and reseals it. Only the content
// size is then wrong for its type.
TFrame Resized(TFrame f, size_t size) {
  f.resize(size);
  PutU16(&f[1], uint16_t(size - 2));
  SealFrame(f);
  return f;
}

// Each frame below passes as a frame but is malformed in content. None may raise an event, write a
// request or change held data, and each counts as one refused reply.
TEST_F(LinkFixture, MalformedRepliesAreDroppedWithoutEventOrEffect) {
  TCoeffGroup big;
  big.count = 20;
  TFrame tooManyMaterials = GroupReply(big);
  tooManyMaterials[4] = 21;
  TFrame chunkOverclaims = ChunkReply({Rec(1), Rec(2)});
  PutU16(&chunkOverclaims[4], 3);
  struct Case {
    const char* name;
    TFrame frame;
  } cases[] = {
      {"identity too short", Resized(DevInfoReply(5), 56)},
      {"names too short", Resized(NamesReply({}), 500)},
      {"archive start too short", Resized(ArchStartReply(1, 1, Rec(1)), 48)},
      {"group with more than 20 materials", tooManyMaterials},
      {"group shorter than its count", Resized(GroupReply(big), 12 + 64 * 19)},
      {"chunk shorter than its count", chunkOverclaims},
      {"unused type 2", Resized(AckReply(2), 16)},
      {"unused type 11", Resized(AckReply(11), 16)},
      {"unused type 0", Resized(AckReply(0), 16)},
  };
  // A coefficient read past its names step and a running download make group, start and chunk
  // replies expected. Refusal therefore comes from the frames' shape, not from their being
  // unrequested.
  link->ReadMatCoeffs();
  Receive(NamesReply({}));
  link->ReadData();
  for (const auto& c : cases) {
    const size_t writes = port.writes.size();
    Receive(c.frame);
    EXPECT_TRUE(events.empty()) << c.name;
    EXPECT_EQ(port.writes.size(), writes) << c.name;
  }
  EXPECT_TRUE(link->Store().empty());
  EXPECT_EQ(link->DevInfo().DevType, 0);
  EXPECT_EQ(link->LoadCtl().coeffs_idx, 0);
  EXPECT_EQ(link->GetLineStats().RefusedReplies, std::size(cases));
}

TEST_F(LinkFixture, LineStatisticsCountWhatTheLineDropped) {
  link->Connect("ttyACM0");
  TFrame tooSmall = MakeFrame(cmdDevInfo, 8);  // accepted as a frame, too short for an identity
  SealFrame(tooSmall);
  Receive({0x11, 0x22});
  Receive(tooSmall);
  Receive({0x80, 0x3E, 0x00});  // a false start that the idle line gives up
  fake->Idle();
  // Two stray bytes, plus the two bytes after the false start once the idle line abandons it, make
  // 4 skipped. There is 1 abandoned frame, and the too-short identity is the 1 refused reply.
  EXPECT_EQ(link->GetLineStats(), (TLineStats{4, 1, 1}));
  EXPECT_TRUE(events.empty());
}

// A reply is acted on only while a request of its type is outstanding: a
// stray one in the middle of a download writes nothing to the meter, changes
// nothing held and ends nothing.
TEST_F(LinkFixture, StrayRepliesDuringADownloadChangeNothing) {
  TCoeffGroup group;
  group.count = 2;
  TMatNames names;
  names.Entry(0)[0] = 'X';
  struct Case {
    const char* name;
    TFrame frame;
  } cases[] = {
      {"coefficient write acknowledgement", AckReply(cmdCoeffsWrite)},
      {"identity", DevInfoReply(0x0999)},
      {"archive start", ArchStartReply(50, 1, Rec(50))},
      {"names table", NamesReply(names)},
      {"names write acknowledgement", AckReply(cmdNamesWrite)},
      {"coefficient group", GroupReply(group)},
      {"clock acknowledgement", AckReply(cmdClockWrite)},
  };
  link->Connect("ttyACM0");
  Receive(DevInfoReply(0x0805));
  link->ReadData();
  Receive(ArchStartReply(7, 5, Rec(7)));
  events.clear();
  const TMatNames namesBefore = link->MatNames();
  for (const auto& c : cases) {
    const size_t writes = port.writes.size();
    const uint64_t refused = link->GetLineStats().RefusedReplies;
    Receive(c.frame);
    EXPECT_EQ(port.writes.size(), writes) << c.name;
    EXPECT_TRUE(events.empty()) << c.name;
    EXPECT_EQ(link->GetLineStats().RefusedReplies, refused + 1) << c.name;
  }
  EXPECT_EQ(link->DevInfo().SerialNumber, 0x0805);
  EXPECT_EQ(link->MatNames(), namesBefore);
  EXPECT_EQ(link->MatCoeffs()[0].count, 0);
  EXPECT_EQ(link->Store().size(), 1u);
  // The download goes on as if nothing had come.
  EXPECT_EQ(LastWrite(), BuildArchNext(7));
  // Four records after the start record reach the announced 5 and complete.
  Receive(ChunkReply({Rec(8), Rec(9), Rec(10), Rec(11)}));
  EXPECT_EQ(events, std::vector<TOperationType>{otArchReadComplete});
  EXPECT_EQ(link->Store().size(), 5u);
}

TEST_F(LinkFixture, ChunksNobodyAskedForAreNotStored) {
  link->Connect("ttyACM0");
  // No download is running, so this chunk is not stored.
  Receive(ChunkReply({Rec(1), Rec(2)}));
  link->ReadData();
  Receive(ArchStartReply(7, 1, Rec(7)));  // a one-record archive asks for no chunk
  Receive(ChunkReply({Rec(8)}));
  EXPECT_EQ(link->Store().size(), 1u);
  EXPECT_EQ(events, std::vector<TOperationType>{otArchReadComplete});
}

// Requests of different types overlap: a clock setting during a download.
TEST_F(LinkFixture, AClockSettingDuringADownloadIsAnswered) {
  link->ReadData();
  Receive(ArchStartReply(7, 3, Rec(7)));
  link->SynchronyzeClock();
  Receive(AckReply(cmdClockWrite));
  Receive(ChunkReply({Rec(8), Rec(9)}));
  // Start record plus two chunk records reach the announced 3, so the download completes after the
  // clock acknowledgement.
  EXPECT_EQ(events, (std::vector<TOperationType>{otClockWrite, otArchReadComplete}));
}

// A meter that answers every chunk request with more records, past what it
// announced and past what any meter holds, is cut off after the chunk that
// passes 65,535 records; what arrived is kept and the download says so.
TEST_F(LinkFixture, AnEndlessArchiveIsCutOffAfterWhatAMeterCanHold) {
  link->ReadData();
  Receive(ArchStartReply(0, 3, Rec(0)));
  EXPECT_FALSE(link->DownloadCutShort());
  size_t chunks = 0;
  uint16_t idx = 0;
  while (events.empty() || events.back() != otArchReadComplete) {
    ASSERT_EQ(LastType(), cmdArchNext);
    // Guards the loop: without the cut-off the fake meter would answer forever.
    ASSERT_LT(++chunks, 1000u) << "the download never ends";
    std::vector<TBaseResult> chunk;
    for (int i = 0; i < 100; ++i) chunk.push_back(Rec(++idx));
    Receive(ChunkReply(chunk));
  }
  EXPECT_TRUE(link->DownloadCutShort());
  EXPECT_EQ(link->Store().size(), 1 + 100 * chunks);
  EXPECT_GT(link->Store().size(), TTarn2Base::kMaxDownload);
  // The cut-off happens after the chunk that passes the limit, so at most one chunk of 100 lies
  // beyond it.
  EXPECT_LE(link->Store().size(), TTarn2Base::kMaxDownload + 100);
  EXPECT_EQ(link->LoadCtl().last_readed, int32_t(link->Store().size())) << "what arrived, not what was announced";
  const TArchDupStat st = link->RemoveDuplicates();
  EXPECT_EQ(st.New, st.Uniquie);
  link->ReadData();
  EXPECT_FALSE(link->DownloadCutShort()) << "a new download starts afresh";
}

// The true count past 65,535 results held; GetResultCount keeps the meter's
// 16-bit view.
TEST_F(LinkFixture, ResultCountIsTrueBeyondSixteenBits) {
  link->Store() = std::vector<TArchResult>(65536);
  EXPECT_EQ(link->Store().size(), 65536u);
  // GetResultCount gives the count modulo 65536, so 65536 results read as 0.
  EXPECT_EQ(link->GetResultCount(), 0);
}

// A lost reply costs one more read request, never a second write.
TEST_F(LinkFixture, OnlyOutstandingReadsAreRepeated) {
  // RepeatRequest rewrites only an outstanding read and reports whether it did.
  EXPECT_FALSE(link->RepeatRequest()) << "nothing sent yet";
  link->Connect("ttyACM0");
  Receive(DevInfoReply(0x0805));
  link->ReadData();
  ASSERT_TRUE(link->RepeatRequest());
  EXPECT_EQ(port.writes.back(), BuildArchStart());
  Receive(ArchStartReply(7, 3, Rec(7)));
  Receive(ArchStartReply(7, 3, Rec(7)));  // the answer to the repeated request
  // The duplicate start reply, answering the repeated request, adds no second start record.
  EXPECT_EQ(link->Store().size(), 1u);
  ASSERT_TRUE(link->RepeatRequest());
  EXPECT_EQ(port.writes.back(), BuildArchNext(7));
  Receive(ChunkReply({Rec(8), Rec(9)}));
  Receive(ChunkReply({Rec(8), Rec(9)}));
  // The repeated chunk is not stored again: 1 + 2 = 3.
  EXPECT_EQ(link->Store().size(), 3u);
  EXPECT_FALSE(link->RepeatRequest()) << "the download has ended";

  link->ReadMatCoeffs();
  ASSERT_TRUE(link->RepeatRequest());
  EXPECT_EQ(port.writes.back(), BuildNamesRead());
  Receive(NamesReply({}));
  ASSERT_TRUE(link->RepeatRequest());
  // Within a coefficient read, the outstanding request moves from the names read to group 0.
  EXPECT_EQ(port.writes.back(), BuildCoeffsGroupRead(0));

  const size_t writes = port.writes.size();
  link->SynchronyzeClock();
  EXPECT_FALSE(link->RepeatRequest());
  link->WriteMatCoeffs();
  EXPECT_FALSE(link->RepeatRequest());
  // The two writes are the clock setting and the first group write; neither was repeated.
  EXPECT_EQ(port.writes.size(), writes + 2);
}

TEST_F(LinkFixture, NamesReplyAfterAFinishedCoefficientReadAsksNothing) {
  link->ReadMatCoeffs();
  Receive(NamesReply({}));
  for (int g = 0; g < 5; ++g) Receive(GroupReply(TCoeffGroup{}));
  const size_t writes = port.writes.size();
  // After all five groups, a names reply starts nothing.
  Receive(NamesReply({}));  // unrequested
  EXPECT_EQ(port.writes.size(), writes);
  EXPECT_EQ(events, std::vector<TOperationType>{otCoeffsRead});
}

TEST_F(LinkFixture, GroupReplyAfterTheFifthGroupIsIgnored) {
  link->ReadMatCoeffs();
  Receive(NamesReply({}));
  for (int k = 0; k < 5; ++k) Receive(GroupReply(TCoeffGroup{}));
  // All five groups have been answered, so coeffs_idx is 5.
  ASSERT_EQ(link->LoadCtl().coeffs_idx, 5);
  events.clear();
  TCoeffGroup g;
  g.count = 3;
  Receive(GroupReply(g));
  EXPECT_TRUE(events.empty());
  // The extra reply with count 3 changes no group.
  for (const auto& grp : link->MatCoeffs()) EXPECT_EQ(grp.count, 0);
}

TEST_F(LinkFixture, WrongCheckIsAccepted) {
  TFrame f = AckReply(cmdClockWrite);
  // Byte 7 is the last check byte of a 16-byte frame's image; flipping it spoils the check.
  f[7] ^= 0xFF;
  link->SynchronyzeClock();
  fake->Receive(f);
  EXPECT_EQ(events, std::vector<TOperationType>{otClockWrite});
}

// On a clean line a reply is taken whatever its check; once the line has
// brought anything that was no reply (skipped bytes, an abandoned or refused
// frame), the next reply must carry its check. A line that streams noise
// then brings no records and no progress however long it runs.
TEST_F(LinkFixture, AmongNoiseOnlyRepliesWithTheirCheckAreTaken) {
  const auto spoiled = [](TFrame f) {
    // Flips bits in the last byte, which belongs to the check.
    f.back() ^= 0x5A;
    return f;
  };
  const auto tooShortIdentity = [] {
    TFrame f = MakeFrame(cmdDevInfo, 8);
    SealFrame(f);
    return f;
  };
  struct Case {
    const char* name;
    std::vector<TFrame> before;  // what the line brings first
    bool idle;                   // the line goes quiet after it
    bool checkRight;
    size_t kept;  // results held afterwards
  } cases[] = {
      {"clean line, wrong check", {}, false, false, 3},
      {"stray bytes, wrong check", {{0x11, 0x22, 0x33}}, false, false, 1},
      {"stray bytes, right check", {{0x11, 0x22, 0x33}}, false, true, 3},
      {"abandoned frame, wrong check", {{0x80, 0x3E, 0x00}}, true, false, 1},
      {"refused frame, wrong check", {tooShortIdentity()}, false, false, 1},
      {"refused frame, right check", {tooShortIdentity()}, false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reconnects, which forgets any noise from an earlier case and starts with a clean
    // line.
    link->Store().Clear();
    events.clear();
    link->Connect("ttyACM0");
    link->ReadData();
    Receive(ArchStartReply(1, 3, Rec(1)));
    for (const TFrame& junk : c.before) Receive(junk);
    if (c.idle) fake->Idle();
    const TFrame chunk = ChunkReply({Rec(2), Rec(3)});
    Receive(c.checkRight ? chunk : spoiled(chunk));
    EXPECT_EQ(link->Store().size(), c.kept);
    // Only three results mean the spoiled chunk was taken. In every other case it was refused, and
    // the correct copy must still bring the download to 3.
    if (c.kept == 3) {
      EXPECT_EQ(events, std::vector<TOperationType>{otArchReadComplete});
    } else {
      EXPECT_TRUE(events.empty());
      // The right reply still comes through, and the line counts as clean
      // again after it.
      Receive(chunk);
      EXPECT_EQ(link->Store().size(), 3u);
    }
  }
  // A new connection starts with a clean line.
  Receive({0x11});
  link->Connect("ttyACM0");
  link->SynchronyzeClock();
  Receive(spoiled(AckReply(cmdClockWrite)));
  EXPECT_EQ(events.back(), otClockWrite);
}

// The frame handler itself does not look at the start byte; on the line the
// assembler finds frames by it, so a frame without one is not found there.
TEST_F(LinkFixture, FrameHandlerIgnoresTheStartByte) {
  TFrame f = AckReply(cmdClockWrite);
  f[0] = 0x81;
  link->SynchronyzeClock();
  // Two clock requests leave one outstanding after the first acknowledgement. The missing second
  // event then comes only from the frame not being found on the line.
  link->SynchronyzeClock();
  link->HandleRxBuf(f.data(), f.size());
  EXPECT_EQ(events, std::vector<TOperationType>{otClockWrite});
  fake->Receive(f);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LinkFixture, RepliesSplitOrJoinedAcrossReceiveEventsAllArrive) {
  const TFrame a = AckReply(cmdClockWrite);
  const TFrame b = AckReply(cmdNamesWrite);
  TFrame both = a;
  both.insert(both.end(), b.begin(), b.end());
  link->SynchronyzeClock();
  // A names write is made outstanding so the second acknowledgement has a request to answer.
  link->ApplyNamesGrid(*std::make_unique<TMemoryGrid>(1, 20));
  // The split after 3 bytes leaves the first frame incomplete across two receive events, with the
  // second frame joined behind it.
  fake->Receive(TFrame(both.begin(), both.begin() + 3));
  fake->Receive(TFrame(both.begin() + 3, both.end()));
  EXPECT_EQ(events, (std::vector<TOperationType>{otClockWrite, otNamesWrite}));
}

TEST_F(LinkFixture, ReopeningThePortForgetsAPartialFrame) {
  link->Connect("ttyACM0");
  const TFrame a = AckReply(cmdClockWrite);
  fake->Receive(TFrame(a.begin(), a.begin() + 5));
  // Reopening drops the 5 buffered bytes; left in place, they would sit in front of the next
  // frame.
  link->Connect("ttyACM0");
  link->SynchronyzeClock();
  fake->Receive(a);
  EXPECT_EQ(events, std::vector<TOperationType>{otClockWrite});
}

TEST_F(LinkFixture, HandlerMayDropTheLastReferenceInsideAnEvent) {
  std::weak_ptr<TTarn2Base> weak = link;
  link->SetOnComplete([this](TOperationType) { link.reset(); });
  link->ReadData();
  fake->Receive(ArchStartReply(1, 5, Rec(1)));  // no event yet
  fake->Receive(ChunkReply({Rec(2)}));          // continue: handler drops the link, then it asks on
  // The expired weak pointer shows the handler's reset removed the last reference during the
  // continue event.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tarn2

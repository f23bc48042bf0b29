// The link against the simulated meter, in process: every exchange end to
// end, over a clean line and over one that cuts replies and adds noise.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/MemoryGrid.h"
#include "device/Tarn2Base.h"
#include "sim/SimArchive.h"
#include "sim/SimComPort.h"
#include "sim/SimOptions.h"

namespace tarn2 {
namespace {

// One line condition for the parameterised suite: whether the simulated port cuts replies into
// pieces and whether it adds noise.
struct LineCase {
  const char* name;
  bool cut;
  bool noise;
};
// Lets gtest print a case by its name.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SimLink : public ::testing::TestWithParam<LineCase> {
 protected:
  // Builds a fresh meter and link for each run; the link owns the port once it is moved in, so
  // port_ is only a borrowed pointer. The fixed fault seed keeps cut and noise patterns the same
  // from run to run.
  void SetUp() override {
    events_.clear();
    progress_.clear();
    meter_ = std::make_shared<TMeterSim>();
    TSimComPort::TFaults faults;
    faults.Cut = GetParam().cut;
    faults.Noise = GetParam().noise;
    faults.Seed = 1234;
    auto port = std::make_unique<TSimComPort>(meter_, "sim0", faults);
    port_ = port.get();
    link_ = TTarn2Base::Create(std::move(port));
    link_->SetLang(enUS);
    // Each completion records the event and the archive progress at that moment, so tests can
    // check progress chunk by chunk.
    link_->SetOnComplete([this](TOperationType e) {
      events_.push_back(e);
      progress_.push_back(link_->GetArchLoadProgress().Current);
    });
  }
  // The callback captures this, so it is cleared before the fixture goes away.
  void TearDown() override { link_->SetOnComplete(nullptr); }

  // Leaves the link connected with its connect event and progress cleared, so each test sees only
  // the events of its own exchanges.
  void Connect() {
    ASSERT_TRUE(link_->Connect("sim0"));
    port_->Pump();
    ASSERT_EQ(events_, std::vector<TOperationType>{otDevConnect});
    events_.clear();
    progress_.clear();
  }

  // The link's stored results reduced to the meter's records; a download must add no comments.
  std::vector<TBaseResult> Store() const {
    std::vector<TBaseResult> out;
    for (const TArchResult& r : link_->Store()) {
      EXPECT_TRUE(r.Comment.empty());
      out.push_back(r.data);
    }
    return out;
  }

  std::shared_ptr<TMeterSim> meter_;
  TSimComPort* port_ = nullptr;
  std::shared_ptr<TTarn2Base> link_;
  std::vector<TOperationType> events_;
  std::vector<int32_t> progress_;  // Current at each event
};

TEST_P(SimLink, IdentifiesTheMeter) {
  meter_->Info.SerialNumber = 0x0805;
  ASSERT_TRUE(link_->Connect("sim0"));
  EXPECT_TRUE(link_->GetDeviceTitle().empty());  // nothing before the reply
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otDevConnect});
  EXPECT_EQ(link_->DevInfo(), meter_->Info);
  EXPECT_EQ(link_->GetDevVersion(), dev2);
  EXPECT_EQ(link_->GetDeviceTitle(), u"TARN-2 \u2116 A005");
  EXPECT_EQ(link_->GetPortName(), "sim0");
  EXPECT_FALSE(link_->Connect("sim1"));  // a port the meter is not on
}

TEST_P(SimLink, DownloadsTheWholeArchiveInOrder) {
  for (size_t n : {size_t(0), size_t(1), size_t(5), size_t(2000), size_t(65535)}) {
    SCOPED_TRACE(::testing::Message() << n << " records");
    // Calling SetUp again replaces meter, port and link, so each size starts from an empty store.
    SetUp();
    ASSERT_TRUE(meter_->SetArchive(GenerateArchive(n, n + 17)));
    Connect();
    link_->ReadData();
    port_->Pump();

    EXPECT_EQ(Store(), meter_->Archive());
    const int chunk = meter_->RecordsPerChunk();
    // The start reply carries the first record and each continuation up to chunk more, so n - 1
    // records need ceil((n - 1) / chunk) continuations, which (n - 2) / chunk + 1 gives for n >=
    // 2; were chunk 50, n = 2000 would need 40.
    const size_t chunks = n > 1 ? (n - 2) / size_t(chunk) + 1 : 0;  // continuation replies
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), otArchReadComplete);
    // Every continuation raises an event and the last of them is the completion; with no
    // continuations the start reply alone completes.
    EXPECT_EQ(events_.size(), std::max<size_t>(chunks, 1));
    for (size_t i = 0; i + 1 < events_.size(); ++i) {
      EXPECT_EQ(events_[i], otArchReadContinue);
      // After continuation i the store holds the start record plus i + 1 full chunks.
      EXPECT_EQ(progress_[i], int32_t(1 + size_t(chunk) * (i + 1)));
    }
    EXPECT_EQ(link_->GetArchLoadProgress().Total, int32_t(n));
    EXPECT_EQ(link_->GetArchLoadProgress().Current, int32_t(n));
    EXPECT_EQ(link_->LoadCtl().last_readed, int32_t(n));
    // One next request per continuation, and the meter refuses none, even on cut or noisy lines.
    EXPECT_EQ(meter_->Handled(cmdArchNext), chunks);
    EXPECT_EQ(meter_->Rejected(), 0u);
  }
}

// A second download is appended rather than replacing the first, giving 240 stored results.
TEST_P(SimLink, SecondDownloadAppendsToTheStore) {
  ASSERT_TRUE(meter_->SetArchive(GenerateArchive(120, 5)));
  Connect();
  link_->ReadData();
  port_->Pump();
  link_->ReadData();
  port_->Pump();
  std::vector<TBaseResult> twice = meter_->Archive();
  twice.insert(twice.end(), meter_->Archive().begin(), meter_->Archive().end());
  EXPECT_EQ(Store(), twice);
  EXPECT_EQ(link_->LoadCtl().cnt_at_end, 240);
}

// Reading coefficients also reads names (one names exchange, five coefficient exchanges) yet
// raises only the coefficients event; a separate names read then raises its own.
TEST_P(SimLink, ReadsCoefficientsWithoutANamesEvent) {
  Connect();
  link_->ReadMatCoeffs();
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otCoeffsRead});
  EXPECT_EQ(link_->MatCoeffs(), meter_->Coeffs);
  EXPECT_EQ(link_->MatNames(), meter_->Names);
  EXPECT_EQ(meter_->Handled(cmdNamesRead), 1u);
  EXPECT_EQ(meter_->Handled(cmdCoeffsRead), 5u);

  events_.clear();
  link_->ReadMatNames();
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otNamesRead});
}

TEST_P(SimLink, WritesCoefficientsToTheMeter) {
  Connect();
  TMatCoeffs mine{};
  // Group counts include an empty and a full group; each value g*1000 + m*10 + s + j/8 - 3 is
  // distinct and exact as a float, e.g. g = 4, m = 19, s = 3, j = 2 gives 4190.25.
  const int counts[kCoeffGroups] = {20, 0, 1, 7, 20};
  for (int g = 0; g < kCoeffGroups; ++g) {
    mine[g].count = counts[g];
    for (int m = 0; m < counts[g]; ++m)
      for (int s = 0; s < 4; ++s)
        for (int j = 0; j < 4; ++j) mine[g].At(m, s, j) = float(g * 1000 + m * 10 + s) + 0.125f * float(j) - 3.0f;
  }
  link_->MatCoeffs() = mine;
  link_->WriteMatCoeffs();
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otCoeffsWrite});
  EXPECT_EQ(meter_->Coeffs, mine);
  // One write exchange per group, the empty one included.
  EXPECT_EQ(meter_->Handled(cmdCoeffsWrite), 5u);
}

TEST_P(SimLink, ReadsAndWritesTheNames) {
  Connect();
  link_->ReadMatNames();
  port_->Pump();
  ASSERT_EQ(events_, std::vector<TOperationType>{otNamesRead});
  EXPECT_EQ(link_->MatNames(), meter_->Names);

  // One column of 20 name rows is filled from the link's names; editing the last row and applying
  // the grid writes the names to the meter.
  TMemoryGrid grid(1, 20);
  link_->UpdateNamesGrid(grid);
  grid.SetCell(0, 19, u"Larch 2");
  events_.clear();
  link_->ApplyNamesGrid(grid);
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otNamesWrite});
  EXPECT_EQ(meter_->Names, link_->MatNames());
  EXPECT_EQ(meter_->Names.EntryText(19), "Larch 2");
}

TEST_P(SimLink, SetsTheMeterClockFromThePcClock) {
  Connect();
  // A fixed PC time, so the seconds value the meter stores is known in advance.
  link_->SetClock([] { return TDateTime{2024, 5, 17, 13, 45, 30, 999}; });
  link_->SynchronyzeClock();
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otClockWrite});
  EXPECT_EQ(meter_->Clock, 769268730u);
}

// The saved file must load into a second meter through the program options with no warnings; the
// parameter name keeps each instantiation's file apart.
TEST_P(SimLink, ServesAnArchiveFileAsTheMeterSavedIt) {
  ASSERT_TRUE(meter_->SetArchive(GenerateArchive(300, 8)));
  meter_->Info.SerialNumber = 0x1003;
  Connect();
  link_->ReadData();
  port_->Pump();
  const auto path = std::filesystem::temp_directory_path() /
                    ("tarn2_sim_link_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                     GetParam().name + ".tarn2");
  link_->SaveToFile(path);

  TSimOptions opt;
  std::string error;
  ASSERT_TRUE(ParseSimOptions({"--archive", path.string(), "--chunk", "9"}, opt, error)) << error;
  TMeterSim second;
  std::vector<std::string> warnings;
  ASSERT_TRUE(SetUpMeter(opt, second, error, warnings)) << error;
  // Removed only once SetUpMeter has read it.
  std::filesystem::remove(path);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(second.Info, meter_->Info);
  EXPECT_EQ(second.Archive(), meter_->Archive());
  EXPECT_EQ(second.RecordsPerChunk(), 9);
}

TEST_P(SimLink, SilentMeterEndsNothing) {
  ASSERT_TRUE(meter_->SetArchive(GenerateArchive(10, 1)));
  Connect();
  // The meter still receives and counts the start request, but no reply reaches the link, so Pump
  // delivers nothing and no operation ends.
  port_->Silent = true;
  link_->ReadData();
  EXPECT_EQ(port_->Pump(), 0u);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(meter_->Handled(cmdArchStart), 1u);
}

TEST_P(SimLink, UnpluggedMeterDisconnectsAndKeepsTheResults) {
  ASSERT_TRUE(meter_->SetArchive(GenerateArchive(200, 1)));
  Connect();
  link_->ReadData();
  port_->Pump(3);  // the start reply and two chunks
  port_->Unplug();
  port_->Pump();
  EXPECT_EQ(events_, (std::vector<TOperationType>{otArchReadContinue, otArchReadContinue, otDevDisconnected}));
  // 101 = the start reply's one record plus two chunks of 50.
  EXPECT_EQ(link_->Store().size(), 101u);

  // Reconnecting to the name it holds skips the probe: the reopen fails,
  // and so does the identity request written to the closed port.
  events_.clear();
  EXPECT_TRUE(link_->Connect("sim0"));
  port_->Pump();
  EXPECT_EQ(events_, (std::vector<TOperationType>{otDevDisconnected, otDevDisconnected}));
  EXPECT_EQ(link_->Store().size(), 101u);

  // With the port plugged back in, the same reconnect completes normally.
  port_->Plug();
  events_.clear();
  EXPECT_TRUE(link_->Connect("sim0"));
  port_->Pump();
  EXPECT_EQ(events_, std::vector<TOperationType>{otDevConnect});
}

// Every test above runs over all four line conditions, named by LineCase::name.
INSTANTIATE_TEST_SUITE_P(Lines, SimLink,
                         ::testing::Values(LineCase{"clean", false, false}, LineCase{"cut", true, false},
                                           LineCase{"noisy", false, true}, LineCase{"cut_and_noisy", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The noise must really be there for the noisy cases to mean anything.
TEST(SimComPort, NoiseAndCutsReachTheReceiver) {
  // Fifty identity requests through a port that both cuts and adds noise: more pieces than replies
  // shows the cuts, more bytes than fifty 64-byte replies shows the noise, and one idle per reply
  // shows each reply still ends.
  auto meter = std::make_shared<TMeterSim>();
  TSimComPort::TFaults faults;
  faults.Cut = true;
  faults.Noise = true;
  TSimComPort port(meter, "sim0", faults);
  std::vector<std::vector<uint8_t>> pieces;
  int idles = 0;
  port.OnRxBuf = [&](const uint8_t* d, size_t n) { pieces.emplace_back(d, d + n); };
  port.OnRxIdle = [&] { ++idles; };
  port.SetPort("sim0");
  port.Open();
  const TFrame req = BuildDevInfoRequest();
  size_t bytes = 0;
  for (int i = 0; i < 50; ++i) port.Write(req.data(), req.size());
  EXPECT_TRUE(pieces.empty());  // nothing arrives before Pump
  EXPECT_EQ(port.Pump(), 50u);
  for (const auto& p : pieces) bytes += p.size();
  EXPECT_GT(pieces.size(), 50u);
  EXPECT_GT(bytes, 50u * 64);
  EXPECT_EQ(idles, 50);
}

}  // namespace
}  // namespace tarn2

// Every exchange of the link against a meter that fails at each of its
// replies in turn, with the client's silence rule ticked by hand: each case
// ends, with the outcome the fault calls for, and the link keeps what it held.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/SilenceWatch.h"
#include "device/Tarn2Base.h"
#include "sim/SimArchive.h"
#include "sim/SimComPort.h"
#include "support/ReplyFault.h"

namespace tarn2::test {
namespace {

constexpr int kResults = 5;  // with chunks of 2: a start reply and two chunks
constexpr int kChunk = 2;

struct TExchange {
  const char* name;
  int replies;
  void (ITarn2::*start)();  // nullptr: the identity, asked by Connect
  TOperationType done;
  bool read;  // a lost reply is asked again
};

const TExchange kExchanges[] = {
    {"identify", 1, nullptr, otDevConnect, true},
    {"download", 3, &ITarn2::ReadData, otArchReadComplete, true},
    {"names_read", 1, &ITarn2::ReadMatNames, otNamesRead, true},
    {"coeffs_read", 1 + kCoeffGroups, &ITarn2::ReadMatCoeffs, otCoeffsRead, true},
    {"coeffs_write", kCoeffGroups, &ITarn2::WriteMatCoeffs, otCoeffsWrite, false},
    {"clock", 1, &ITarn2::SynchronyzeClock, otClockWrite, false},
};

enum class TEnd { Hung, Completed, NotResponding, Disconnected };

TEnd Expected(TFaultKind kind, bool read) {
  switch (kind) {
    case TFaultKind::Silent: return TEnd::NotResponding;
    case TFaultKind::Unplug: return TEnd::Disconnected;
    case TFaultKind::FalseStart: return TEnd::Completed;           // the reply is whole behind it
    default: return read ? TEnd::Completed : TEnd::NotResponding;  // writes are never repeated
  }
}

using TCase = TFaultCase<TExchange>;

// On a clean line the port hands each reply over in one piece, so replies
// are counted where the link takes them in.
void Arm(TSimComPort& port, TReplyFault fault) {
  auto inner = port.OnRxBuf;
  auto seen = std::make_shared<int>(0);
  port.OnRxBuf = [&port, inner, fault, seen](const uint8_t* data, size_t size) {
    const int i = (*seen)++;
    if (i < fault.at) return inner(data, size);
    switch (fault.kind) {
      case TFaultKind::Silent: return;
      case TFaultKind::Unplug: port.Unplug(); return;
      case TFaultKind::Cut:
      case TFaultKind::Garbage:
      case TFaultKind::FalseStart:
        if (i > fault.at) return inner(data, size);
        const std::vector<uint8_t> spoiled = SpoiledReply(fault.kind, data, size);
        return inner(spoiled.data(), spoiled.size());
    }
  };
}

class LinkFaults : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    meter_ = std::make_shared<TMeterSim>();
    meter_->SetRecordsPerChunk(kChunk);
    ASSERT_TRUE(meter_->SetArchive(GenerateArchive(kResults, 11)));
    auto port = std::make_unique<TSimComPort>(meter_, "sim0");
    port_ = port.get();
    link_ = TTarn2Base::Create(std::move(port));
    link_->SetLang(enUS);
    link_->SetOnComplete([this](TOperationType e) {
      if (e == done_)
        end_ = TEnd::Completed;
      else if (e == otDevDisconnected)
        end_ = TEnd::Disconnected;
      else
        watch_.Activity();
    });
  }
  void TearDown() override { link_->SetOnComplete(nullptr); }

  // Pumps the line and ticks the silence rule until the exchange ends; a
  // bound far past the rule's own (three seconds of ticks) marks a hang.
  TEnd Run(void (ITarn2::*start)(), TOperationType done) {
    end_ = TEnd::Hung;
    done_ = done;
    watch_.Activity();
    if (start)
      (static_cast<ITarn2&>(*link_).*start)();
    else
      EXPECT_TRUE(link_->Connect("sim0"));
    for (int tick = 0; tick < 100 && end_ == TEnd::Hung; ++tick) {
      port_->Pump();
      if (end_ == TEnd::Hung && watch_.Tick(*link_) == TSilenceWatch::Failed) end_ = TEnd::NotResponding;
    }
    return end_;
  }

  std::shared_ptr<TMeterSim> meter_;
  TSimComPort* port_ = nullptr;
  std::shared_ptr<TTarn2Base> link_;
  TSilenceWatch watch_;
  TOperationType done_ = otDevConnect;
  TEnd end_ = TEnd::Hung;
};

TEST_P(LinkFaults, EndsAsTheFaultCallsForAndKeepsWhatItHeld) {
  const TExchange& e = *GetParam().exchange;
  const TReplyFault fault = GetParam().fault;

  // What the link holds before: a download, the meter's tables, and
  // coefficients of its own to write.
  ASSERT_EQ(Run(nullptr, otDevConnect), TEnd::Completed);
  ASSERT_EQ(Run(&ITarn2::ReadData, otArchReadComplete), TEnd::Completed);
  const std::vector<TArchResult> held = link_->Store().Results();
  ASSERT_EQ(held.size(), size_t(kResults));
  TMatCoeffs mine = meter_->Coeffs;
  mine[1].At(0, 0, 0) += 1.5f;
  link_->MatCoeffs() = mine;
  const TMatNames namesHeld = link_->MatNames();
  // Other results on the meter, so that what arrives is told from what was held.
  ASSERT_TRUE(meter_->SetArchive(GenerateArchive(kResults, 12)));
  if (!e.start) link_->Disconnect();

  Arm(*port_, fault);
  const size_t written = port_->Written.size();
  const TEnd end = Run(e.start, e.done);
  ASSERT_NE(end, TEnd::Hung);
  EXPECT_EQ(end, Expected(fault.kind, e.read));
  // The reply behind a false start is taken as it comes: nothing is asked
  // again.
  if (fault.kind == TFaultKind::FalseStart) {
    EXPECT_EQ(port_->Written.size() - written, size_t(e.replies));
  }

  // Held results stay, in order, followed by what arrived.
  ASSERT_GE(link_->Store().size(), held.size());
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(link_->Store()[i].data, held[i].data) << i;
  int arrived = 0;
  if (e.done == otArchReadComplete)
    arrived = end == TEnd::Completed ? kResults : RecordsBefore(fault.at, kResults, kChunk);
  EXPECT_EQ(link_->Store().size(), held.size() + size_t(arrived));
  for (int i = 0; i < arrived; ++i)
    EXPECT_EQ(link_->Store()[held.size() + size_t(i)].data, meter_->Archive()[size_t(i)]);

  // A read keeps the tables' parts that arrived (the names come first in a
  // coefficient read, then one group a reply) and leaves the rest as held.
  const bool namesCame = (e.done == otNamesRead && end == TEnd::Completed) ||
                         (e.done == otCoeffsRead && (end == TEnd::Completed || fault.at > 0));
  EXPECT_EQ(link_->MatNames(), namesCame ? meter_->Names : namesHeld);
  const int groupsCame = e.done != otCoeffsRead ? 0 : end == TEnd::Completed ? kCoeffGroups : std::max(0, fault.at - 1);
  for (int g = 0; g < kCoeffGroups; ++g)
    EXPECT_EQ(link_->MatCoeffs()[g], g < groupsCame ? meter_->Coeffs[g] : mine[g]) << "group " << g;
}

INSTANTIATE_TEST_SUITE_P(Matrix, LinkFaults, ::testing::ValuesIn(AllFaultCases(kExchanges)),
                         [](const auto& info) { return info.param.Name(); });
INSTANTIATE_TEST_SUITE_P(FalseStarts, LinkFaults, ::testing::ValuesIn(FalseStartCases(kExchanges)),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace tarn2::test

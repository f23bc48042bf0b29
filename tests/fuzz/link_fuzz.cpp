// The frame assembler and the link fed arbitrary receive events while a
// request is outstanding. The first byte chooses the request; the rest is a
// list of events: a byte n below 0xF0 followed by n received bytes, 0xF0 an
// idle line, 0xF1 a port error.
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "archive/MemoryGrid.h"
#include "base/ByteIO.h"
#include "device/Frames.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"
#include "support/Replies.h"

namespace tarn2 {
namespace {

enum : uint8_t { kIdle = 0xF0, kPortError = 0xF1 };

// The frames alone: each must be a whole frame as the assembler promises.
void FeedAssembler(const uint8_t* data, size_t size) {
  TFrameAssembler a;
  const auto sink = [](const uint8_t* frame, size_t n) {
    FUZZ_CHECK(n >= kMinFrame && n <= kMaxFrame && n % 4 == 0);
    FUZZ_CHECK(frame[0] == kFrameStart);
    FUZZ_CHECK(size_t(GetU16(frame + 1)) + 2 == n);
  };
  size_t i = 0;
  while (i < size) {
    const uint8_t c = data[i++];
    if (c == kIdle || c == kPortError) {
      a.Expire(sink);
      continue;
    }
    const size_t n = std::min<size_t>(c, size - i);
    a.Feed(data + i, n, sink);
    i += n;
  }
}

void Request(TTarn2Base& link, test::FakeComPort& port, uint8_t kind) {
  switch (kind % 7) {
    case 0: link.Connect("ttyFUZZ"); break;
    case 1: link.ReadData(); break;
    case 2:  // in the middle of a download
      link.ReadData();
      port.Receive(test::ArchStartReply(7, 100, test::Rec(7)));
      break;
    case 3: link.ReadMatNames(); break;
    case 4: link.ReadMatCoeffs(); break;
    case 5:  // coefficient read past its names
      link.ReadMatCoeffs();
      port.Receive(test::NamesReply(TMatNames{}));
      break;
    case 6: link.WriteMatCoeffs(); break;
  }
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  if (size == 0) return 0;
  FeedAssembler(data + 1, size - 1);

  test::FakeComPort::State state;
  auto owned = std::make_unique<test::FakeComPort>(state);
  test::FakeComPort& port = *owned;
  auto link = TTarn2Base::Create(std::move(owned));
  Request(*link, port, data[0]);
  size_t i = 1;
  while (i < size) {
    const uint8_t c = data[i++];
    if (c == kIdle) {
      port.Idle();
    } else if (c == kPortError) {
      port.Fail("fuzz");
    } else {
      const size_t n = std::min<size_t>(c, size - i);
      port.Receive(std::vector<uint8_t>(data + i, data + i + n));
      i += n;
    }
  }
  // Whatever arrived must still show.
  TMemoryGrid grid;
  link->UpdateResultGrid(0, grid);
  link->UpdateResultGrid(1, grid);
  link->UpdateNamesGrid(grid);
  (void)link->GetDeviceTitle();
  (void)link->GetDevClockText();
  return 0;
}

// The Windows port left open and idle, then used: the names and the
// coefficients written after the wait read back as written. It needs a
// meter on a COM port: scripts/windows-e2e maps the simulator to one and
// names it in TARN2_TEST_COM_PORT (TARN2_TEST_IDLE_S: the idle seconds,
// 40 unless given); without it the test is skipped.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

#include "EventLoop.h"
#include "archive/MemoryGrid.h"
#include "device/Tarn2Base.h"
#include "qt/WinComPort.h"

namespace tarn2::test {
namespace {

constexpr int kReplyMs = 20000;

TEST(WinComPortIdle, WritesAfterALongIdleReadBack) {
  const QString port = qEnvironmentVariable("TARN2_TEST_COM_PORT");
  if (port.isEmpty()) GTEST_SKIP() << "no meter port named in TARN2_TEST_COM_PORT";
  const int idleS =
      qEnvironmentVariableIntValue("TARN2_TEST_IDLE_S") > 0 ? qEnvironmentVariableIntValue("TARN2_TEST_IDLE_S") : 40;

  std::vector<TOperationType> events;
  const auto link = TTarn2Base::Create(std::make_unique<TWinComPort>());
  link->SetOnComplete([&](TOperationType e) { events.push_back(e); });
  const auto count = [&](TOperationType e) { return std::count(events.begin(), events.end(), e); };
  const auto await = [&](TOperationType e) {
    const auto before = count(e);
    return RunUntil([&] { return count(e) > before || count(otDevDisconnected) > 0; }, kReplyMs) && count(e) > before;
  };

  ASSERT_TRUE(link->Connect(port.toStdString()));
  ASSERT_TRUE(await(otDevConnect));
  link->ReadMatCoeffs();  // the names come first
  ASSERT_TRUE(await(otCoeffsRead));

  RunFor(idleS * 1000);
  ASSERT_EQ(count(otDevDisconnected), 0) << (link->LastPortError() ? link->LastPortError()->SystemText : "");
  ASSERT_EQ(link->GetPortName(), port.toStdString());  // still open

  TMemoryGrid names;
  link->UpdateNamesGrid(names);
  const int col = names.ColCount() - 1, row = names.FixedRows();
  names.SetCell(col, row, u"Idle pine");
  link->ApplyNamesGrid(names);
  ASSERT_TRUE(await(otNamesWrite));

  TMatCoeffs written = link->MatCoeffs();
  for (TCoeffGroup& g : written) {
    g.count = std::max(g.count, 1);
    g.At(0, 0, 0) += 0.5f;
  }
  link->MatCoeffs() = written;
  link->WriteMatCoeffs();
  ASSERT_TRUE(await(otCoeffsWrite));

  link->MatCoeffs() = {};
  link->ReadMatCoeffs();
  ASSERT_TRUE(await(otCoeffsRead));
  TMemoryGrid back;
  link->UpdateNamesGrid(back);
  EXPECT_EQ(back.Cell(col, row), u"Idle pine");
  EXPECT_EQ(link->MatCoeffs(), written);
  EXPECT_EQ(count(otDevDisconnected), 0);
}

}  // namespace
}  // namespace tarn2::test

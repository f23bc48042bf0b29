/*
 * Windows builds give the link the port over Win32 calls.
 */
#include "qt/SystemComPort.h"
#include "qt/WinComPort.h"

namespace tarn2 {

std::unique_ptr<TComPort> MakeSystemComPort() { return std::make_unique<TWinComPort>(); }

}  // namespace tarn2

/*
 * Unix builds give the link the Qt Serial Port adapter.
 */
#include "qt/QtComPort.h"
#include "qt/SystemComPort.h"

namespace tarn2 {

std::unique_ptr<TComPort> MakeSystemComPort() { return std::make_unique<TQtComPort>(); }

}  // namespace tarn2

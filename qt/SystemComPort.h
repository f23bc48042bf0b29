#pragma once
// The serial port of this platform for the link: Qt Serial Port where it
// exists, our own over the Win32 calls on Windows.
#include <memory>

#include "device/ComPort.h"

namespace tarn2 {

std::unique_ptr<TComPort> MakeSystemComPort();

}  // namespace tarn2

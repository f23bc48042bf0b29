#include <windows.h>
#include <QWinEventNotifier>

#include <algorithm>
#include <vector>

#include "base/WinText.h"
#include "qt/WinComPort.h"

namespace tarn2 {

// The overlapped state of the pending wait, of a read and of a write. Each
// has its own manual-reset event.
struct TWinComPort::Io {
  OVERLAPPED wait{};
  OVERLAPPED read{};
  OVERLAPPED write{};
  DWORD mask = 0;
  bool waitPending = false;

  Io() {
    for (OVERLAPPED* o : {&wait, &read, &write}) o->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~Io() {
    for (OVERLAPPED* o : {&wait, &read, &write})
      if (o->hEvent) CloseHandle(o->hEvent);
  }
};

TPortFailure PortFailureOfSystemError(unsigned long code, bool opening) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NOT_READY: return opening ? TPortFailure::NotFound : TPortFailure::ClosedByDevice;
    // A name that opens but leads to no serial device (under wine: the
    // link of a COM port whose pseudo-terminal has gone) refuses its set-up
    // with this: no port there.
    case ERROR_INVALID_FUNCTION: return opening ? TPortFailure::NotFound : TPortFailure::IoError;
    // A COM port that another program holds answers "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return opening ? TPortFailure::Busy : TPortFailure::ClosedByDevice;
    case ERROR_PRIVILEGE_NOT_HELD: return TPortFailure::PermissionDenied;
    // What a USB port gives when its device is pulled out.
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_BAD_COMMAND:
    case ERROR_INVALID_HANDLE: return opening ? TPortFailure::IoError : TPortFailure::ClosedByDevice;
    default: return TPortFailure::IoError;
  }
}

bool WaitStillRunning(unsigned long code) { return code == ERROR_IO_INCOMPLETE || code == ERROR_IO_PENDING; }

std::wstring ComDevicePath(const std::string& name) {
  if (name.starts_with("\\\\")) return WideText(name);
  return L"\\\\.\\" + WideText(name);
}

TWinComPort::TWinComPort() = default;

TWinComPort::~TWinComPort() {
  life_->alive = false;
  CloseDevice();
}

TPortError TWinComPort::SystemFailure(const std::string& what, unsigned long code, bool opening) const {
  return {PortFailureOfSystemError(code, opening), port_, what + ": " + WinErrorText(code)};
}

std::optional<TPortError> TWinComPort::OpenDevice() {
  HANDLE h = CreateFileW(ComDevicePath(port_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return SystemFailure("Cannot open " + port_, GetLastError(), true);
  handle_ = h;
  io_ = std::make_unique<Io>();

  // 8N1 without flow control; the modem lines stay low, as the meter
  // needs none of them.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  COMMTIMEOUTS timeouts{};
  // Reads return at once with what is queued; writes are bounded by the
  // wait in WriteDevice.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  bool ok = GetCommState(h, &dcb);
  if (ok) {
    dcb.BaudRate = DWORD(BaudRate);
    dcb.ByteSize = BYTE(std::clamp(DataBits, 5, 8));
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    ok = SetCommState(h, &dcb) && SetCommTimeouts(h, &timeouts) && SetCommMask(h, EV_RXCHAR);
  }
  // A reply or noise queued before this open belongs to nobody.
  if (ok) ok = PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  // Still part of opening: a port that refuses its set-up was never in use,
  // so it is not reported as a device that went away.
  if (!ok) return SystemFailure("Cannot set up " + port_, GetLastError(), true);
  notifier_ = new QWinEventNotifier(io_->wait.hEvent);
  QObject::connect(notifier_, &QWinEventNotifier::activated, notifier_, [this] { OnCommEvent(); });
  if (auto error = ArmWait()) return error;
  notifier_->setEnabled(true);
  return std::nullopt;
}

// Starts the wait for the next received byte.
std::optional<TPortError> TWinComPort::ArmWait() {
  io_->mask = 0;
  ResetEvent(io_->wait.hEvent);
  if (WaitCommEvent(static_cast<HANDLE>(handle_), &io_->mask, &io_->wait) || GetLastError() == ERROR_IO_PENDING) {
    // Done at once or later: either way the event is signalled.
    io_->waitPending = true;
    return std::nullopt;
  }
  return SystemFailure(port_, GetLastError(), false);
}

void TWinComPort::OnCommEvent() {
  if (!handle_) return;
  DWORD ignored = 0;
  io_->waitPending = false;
  if (!GetOverlappedResult(static_cast<HANDLE>(handle_), &io_->wait, &ignored, FALSE)) {
    const DWORD code = GetLastError();
    // A wake while the wait still runs: the notifier's activation from the
    // wait before (ended as aborted) may come after the wait was armed
    // again. Nothing has happened on the line; the wait goes on.
    if (WaitStillRunning(code)) {
      io_->waitPending = true;
      return;
    }
    DWORD errors = 0;
    COMSTAT stat{};
    if (code != ERROR_OPERATION_ABORTED || !ClearCommError(static_cast<HANDLE>(handle_), &errors, &stat)) {
      Fail(SystemFailure(port_, code, false));
      return;
    }
    // Wine ends the wait as aborted when the line (a pseudo-terminal) has no
    // modem lines to report, while the port itself still answers: read what
    // came and wait again a moment later, so an idle line is no busy loop.
    notifier_->setEnabled(false);
    const auto life = life_;
    InputReady();
    if (!life->alive || !handle_) return;
    Later(kAbortedWaitPauseMs, [this] {
      if (!handle_) return;
      if (auto error = ArmWait()) {
        Fail(std::move(*error));
        return;
      }
      notifier_->setEnabled(true);
      // Bytes that came during the pause raise no event of their own.
      if (DriverBytes() > 0) InputReady();
    });
    return;
  }
  // While a write waits the bytes are handed on once it is done.
  const auto life = life_;
  InputReady();
  if (!life->alive || !handle_) return;
  if (auto error = ArmWait()) Fail(std::move(*error));
}

size_t TWinComPort::DriverBytes() {
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(static_cast<HANDLE>(handle_), &errors, &stat)) return 0;
  return stat.cbInQue;
}

// Reads what the driver holds and hands it to the link.
void TWinComPort::ReadInput() {
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(static_cast<HANDLE>(handle_), &errors, &stat)) {
    Fail(SystemFailure(port_, GetLastError(), false));
    return;
  }
  if (stat.cbInQue == 0) return;
  std::vector<uint8_t> bytes(stat.cbInQue);
  DWORD got = 0;
  ResetEvent(io_->read.hEvent);
  if (!ReadFile(static_cast<HANDLE>(handle_), bytes.data(), DWORD(bytes.size()), &got, &io_->read)) {
    if (GetLastError() != ERROR_IO_PENDING ||
        !GetOverlappedResult(static_cast<HANDLE>(handle_), &io_->read, &got, TRUE)) {
      Fail(SystemFailure(port_, GetLastError(), false));
      return;
    }
  }
  Deliver(bytes.data(), size_t(got));
}

std::optional<TPortError> TWinComPort::WriteDevice(const uint8_t* data, size_t size) {
  HANDLE h = static_cast<HANDLE>(handle_);
  std::string error;
  DWORD code = 0;
  ResetEvent(io_->write.hEvent);
  DWORD written = 0;
  if (!WriteFile(h, data, DWORD(size), &written, &io_->write)) {
    if (GetLastError() != ERROR_IO_PENDING) {
      code = GetLastError();
    } else if (WaitForSingleObject(io_->write.hEvent, DWORD(WriteTimeoutMs(size))) != WAIT_OBJECT_0) {
      CancelIoEx(h, &io_->write);
      GetOverlappedResult(h, &io_->write, &written, TRUE);
      error = "the write timed out";
    } else if (!GetOverlappedResult(h, &io_->write, &written, FALSE)) {
      code = GetLastError();
    }
  }
  if (code != 0) return SystemFailure("Cannot write to " + port_, code, false);
  if (!error.empty() || written != size)
    return TPortError{TPortFailure::IoError, port_,
                      "Cannot write to " + port_ + ": " + (error.empty() ? "short write" : error)};
  // The notifier does not run while the write waits: bytes that came
  // meanwhile are handed on after it.
  if (DriverBytes() > 0) InputReady();
  return std::nullopt;
}

std::optional<TPortError> TWinComPort::ProbeDevice(const std::string& name) {
  HANDLE h = CreateFileW(ComDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return TPortError{PortFailureOfSystemError(code, true), name, WinErrorText(code)};
  }
  CloseHandle(h);
  return std::nullopt;
}

void TWinComPort::CloseDevice() {
  if (notifier_) {
    notifier_->setEnabled(false);
    // Inside its own signal it goes when control returns to Qt.
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  if (!handle_) return;
  HANDLE h = static_cast<HANDLE>(handle_);
  handle_ = nullptr;
  // A zero mask ends the pending wait; its overlapped state must stay valid
  // until it has.
  SetCommMask(h, 0);
  if (io_->waitPending) {
    CancelIoEx(h, nullptr);
    DWORD ignored = 0;
    GetOverlappedResult(h, &io_->wait, &ignored, TRUE);
    io_->waitPending = false;
  }
  CloseHandle(h);
  io_.reset();
}

}  // namespace tarn2

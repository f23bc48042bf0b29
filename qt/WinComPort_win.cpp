#include <windows.h>
#include <QTimer>
#include <QWinEventNotifier>

#include <algorithm>
#include <vector>

#include "base/WinText.h"
#include "qt/WinComPort.h"

namespace tarn2 {

struct TWinComPort::Life {
  bool alive = true;
  int depth = 0;  // events of this port now running user code
  bool writing = false;
};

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

namespace {

template <class Callback, class Life, class... Args>
void RunCallback(const std::shared_ptr<Life>& life, const Callback& member, Args... args) {
  const auto keep = life;
  const Callback callback = member;  // it may destroy the port, and the member with it
  ++keep->depth;
  callback(args...);
  --keep->depth;
}

}  // namespace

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

TWinComPort::TWinComPort() : idle_(new QTimer), life_(std::make_shared<Life>()) {
  idle_->setSingleShot(true);
  idle_->setTimerType(Qt::PreciseTimer);
  QObject::connect(idle_, &QTimer::timeout, idle_, [this] { OnIdleTimeout(); });
}

TWinComPort::~TWinComPort() {
  life_->alive = false;
  QObject::disconnect(idle_, nullptr, nullptr, nullptr);
  idle_->stop();
  CloseQuietly();
  // Destroyed from inside its own timer's event: Qt is still in its code.
  if (life_->depth > 0)
    idle_->deleteLater();
  else
    delete idle_;
}

int TWinComPort::WriteTimeoutMs(size_t size) {
  constexpr size_t kBase = 1000, kPerByte = 100, kCap = 3000;
  return int(std::min(kBase + kPerByte * size, kCap));
}

TPortError TWinComPort::SystemFailure(const std::string& what, unsigned long code, bool opening) const {
  return {PortFailureOfSystemError(code, opening), port_, what + ": " + WinErrorText(code)};
}

void TWinComPort::Open() {
  if (handle_) return;
  if (port_.empty()) {
    Fail({TPortFailure::NotFound, port_, "Cannot open the port: no port name"});
    return;
  }
  HANDLE h = CreateFileW(ComDevicePath(port_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Fail(SystemFailure("Cannot open " + port_, GetLastError(), true));
    return;
  }
  handle_ = h;
  io_ = std::make_unique<Io>();

  // 8N1 without flow control; the modem lines stay low, as the meter
  // needs none of them.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  COMMTIMEOUTS timeouts{};
  // Reads return at once with what is queued; writes are bounded by the
  // wait in Write.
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
  if (!ok) {
    // Still part of opening: a port that refuses its set-up was never in
    // use, so it is not reported as a device that went away.
    Fail(SystemFailure("Cannot set up " + port_, GetLastError(), true));
    return;
  }
  notifier_ = new QWinEventNotifier(io_->wait.hEvent);
  QObject::connect(notifier_, &QWinEventNotifier::activated, notifier_, [this] { OnCommEvent(); });
  if (!ArmWait()) return;
  notifier_->setEnabled(true);
}

// Starts the wait for the next received byte; false once it failed (and the
// port is closed).
bool TWinComPort::ArmWait() {
  io_->mask = 0;
  ResetEvent(io_->wait.hEvent);
  if (WaitCommEvent(static_cast<HANDLE>(handle_), &io_->mask, &io_->wait) || GetLastError() == ERROR_IO_PENDING) {
    // Done at once or later: either way the event is signalled.
    io_->waitPending = true;
    return true;
  }
  Fail(SystemFailure(port_, GetLastError(), false));
  return false;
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
    if (!life_->writing) ReadQueued();
    if (!life->alive || !handle_) return;
    QTimer::singleShot(kAbortedWaitPauseMs, idle_, [this, life] {
      if (!life->alive || !handle_ || !ArmWait()) return;
      notifier_->setEnabled(true);
      // Bytes that came during the pause raise no event of their own.
      if (QueuedBytes() > 0) ReadQueued();
    });
    return;
  }
  if (life_->writing) {
    // Handed on once the write is done (Write reads what came meanwhile).
    ArmWait();
    return;
  }
  const auto life = life_;
  ReadQueued();
  if (!life->alive || !handle_) return;
  ArmWait();
}

size_t TWinComPort::QueuedBytes() {
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(static_cast<HANDLE>(handle_), &errors, &stat)) return 0;
  return stat.cbInQue;
}

// Reads what the driver holds and hands it to the link.
void TWinComPort::ReadQueued() {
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
  if (got == 0) return;
  lastRx_ = ActivityNow();
  if (!idle_->isActive()) idle_->start(kRxIdleMs);
  if (OnRxBuf) RunCallback(life_, OnRxBuf, static_cast<const uint8_t*>(bytes.data()), size_t(got));
}

void TWinComPort::OnIdleTimeout() {
  if (!handle_ || !OnRxIdle) return;
  if (const int left = QuietLeftMs(lastRx_, kRxIdleMs)) {
    idle_->start(left);
    return;
  }
  // A busy event loop may have left bytes unread: the line was not quiet.
  if (QueuedBytes() > 0) {
    idle_->start(kRxIdleMs);
    return;
  }
  RunCallback(life_, OnRxIdle);
}

void TWinComPort::Write(const uint8_t* data, size_t size) {
  if (!handle_) {
    Fail({TPortFailure::IoError, port_,
          "Cannot write to " + (port_.empty() ? std::string("the port") : port_) + ": the port is not open"});
    return;
  }
  if (size == 0) return;
  HANDLE h = static_cast<HANDLE>(handle_);
  life_->writing = true;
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
  life_->writing = false;
  if (code != 0) {
    Fail(SystemFailure("Cannot write to " + port_, code, false));
    return;
  }
  if (!error.empty() || written != size) {
    Fail({TPortFailure::IoError, port_, "Cannot write to " + port_ + ": " + (error.empty() ? "short write" : error)});
    return;
  }
  // Bytes that came while the write waited go out from the event loop, not
  // from inside the caller's request.
  if (QueuedBytes() > 0) {
    QTimer::singleShot(0, idle_, [this, life = life_] {
      if (life->alive && handle_) ReadQueued();
    });
  }
}

bool TWinComPort::Probe(const std::string& name) {
  if (name.empty()) return Refuse({TPortFailure::NotFound, name, "no port name"});
  HANDLE h = CreateFileW(ComDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return Refuse({PortFailureOfSystemError(code, true), name, WinErrorText(code)});
  }
  CloseHandle(h);
  return true;
}

void TWinComPort::Close() {
  if (handle_) CloseQuietly();
}

void TWinComPort::CloseQuietly() {
  idle_->stop();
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

void TWinComPort::Fail(TPortError error) {
  CloseQuietly();
  lastError_ = std::move(error);
  if (!OnException) return;
  RunCallback(life_, OnException, TPortError(lastError_));
}

}  // namespace tarn2

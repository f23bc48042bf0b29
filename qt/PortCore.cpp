#include "qt/PortCore.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace tarn2 {

// The callback is copied first: it may destroy this port object, and with it
// the member that holds it. Nothing of the object is touched afterwards.
template <class Callback, class... Args>
void TPortCore::RunEvent(const Callback& member, Args... args) {
  const auto life = life_;
  const Callback callback = member;
  ++life->depth;
  callback(args...);
  --life->depth;
}

TPortCore::TPortCore() : life_(std::make_shared<Life>()), idle_(new QTimer) {
  idle_->setSingleShot(true);
  // Exact: a coarse timer may fire a little early, and the check in
  // OnIdleTimeout would then ask for a few milliseconds more.
  idle_->setTimerType(Qt::PreciseTimer);
  QObject::connect(idle_, &QTimer::timeout, idle_, [this] { OnIdleTimeout(); });
}

// The platform's part has closed the device in its own destructor.
TPortCore::~TPortCore() {
  life_->alive = false;
  QObject::disconnect(idle_, nullptr, nullptr, nullptr);
  idle_->stop();
  // Destroyed from inside its own timer's event: Qt is still in its code.
  if (InsideEvent())
    idle_->deleteLater();
  else
    delete idle_;
}

int TPortCore::WriteTimeoutMs(size_t size) {
  constexpr size_t kBase = 1000, kPerByte = 100, kCap = 3000;
  return int(std::min(kBase + kPerByte * size, kCap));
}

void TPortCore::Open() {
  if (Connected()) return;
  if (port_.empty()) {
    Fail({TPortFailure::NotFound, port_, "Cannot open the port: no port name"});
    return;
  }
  if (auto error = OpenDevice()) Fail(std::move(*error));
}

void TPortCore::Close() {
  if (Connected()) CloseQuietly();
}

void TPortCore::CloseQuietly() {
  idle_->stop();
  life_->rxDeferred = false;
  CloseDevice();
}

void TPortCore::Write(const uint8_t* data, size_t size) {
  if (!Connected()) {
    Fail({TPortFailure::IoError, port_,
          "Cannot write to " + (port_.empty() ? std::string("the port") : port_) + ": the port is not open"});
    return;
  }
  if (size == 0) return;
  life_->writing = true;
  auto error = WriteDevice(data, size);
  life_->writing = false;
  if (error) {
    Fail(std::move(*error));
    return;
  }
  // Bytes that came while the write waited go out from the event loop, not
  // from inside the caller's request.
  if (std::exchange(life_->rxDeferred, false)) {
    Later(0, [this] {
      if (Connected()) InputReady();
    });
  }
}

std::optional<TPortError> TPortCore::Probe(const std::string& name) {
  if (name.empty()) return TPortError(TPortFailure::NotFound, name, "no port name");
  return ProbeDevice(name);
}

void TPortCore::InputReady() {
  if (life_->writing) {
    life_->rxDeferred = true;
    return;
  }
  ReadInput();
}

void TPortCore::Deliver(const uint8_t* data, size_t size) {
  if (size == 0) return;
  lastRx_ = ActivityNow();
  if (!idle_->isActive()) idle_->start(kRxIdleMs);
  if (OnRxBuf) RunEvent(OnRxBuf, data, size);
}

void TPortCore::OnIdleTimeout() {
  if (!Connected() || !OnRxIdle) return;
  if (const int left = QuietLeftMs(lastRx_, kRxIdleMs)) {
    idle_->start(left);
    return;
  }
  // A busy event loop may have left bytes unread: the line was not quiet.
  if (UnreadBytes() > 0) {
    ReadInput();
    return;
  }
  if (DriverBytes() > 0) {
    idle_->start(kRxIdleMs);
    return;
  }
  RunEvent(OnRxIdle);
}

void TPortCore::Fail(TPortError error) {
  CloseQuietly();
  if (!OnException) return;
  RunEvent(OnException, std::move(error));
}

void TPortCore::Later(int ms, std::function<void()> work) {
  QTimer::singleShot(ms, idle_, [life = life_, work = std::move(work)] {
    if (life->alive) work();
  });
}

}  // namespace tarn2

#include "qt/QtComPort.h"
#include "qt/SerialPlatform.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>

namespace tarn2 {

// The port object's state of the moment. It is shared with queued calls and
// with the events in progress, which tell by it whether the object still
// exists after user code has run.
struct TQtComPort::Life {
  bool alive = true;
  int depth = 0;             // events of this port now running user code
  bool inOperation = false;  // inside Open or Write: errors are collected
  bool closing = false;      // inside close: its complaints are not failures
  bool writing = false;
  bool rxDeferred = false;  // bytes arrived while a write was waiting
  std::string opError;      // first error collected during an operation
  TPortFailure opErrorKind = TPortFailure::IoError;
};

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

}  // namespace

// The callback is copied first: it may destroy this port object, and with it
// the member that holds it. Nothing of the object is touched afterwards.
template <class Callback, class... Args>
void TQtComPort::RunEvent(const Callback& member, Args... args) {
  const auto life = life_;
  const Callback callback = member;
  ++life->depth;
  callback(args...);
  --life->depth;
}

TQtComPort::TQtComPort() : serial_(new QSerialPort), idle_(new QTimer), life_(std::make_shared<Life>()) {
  idle_->setSingleShot(true);
  // Exact: a coarse timer may fire a little early, and the check in
  // OnIdleTimeout would then ask for a few milliseconds more.
  idle_->setTimerType(Qt::PreciseTimer);
  QObject::connect(serial_, &QSerialPort::readyRead, serial_, [this] { OnReadyRead(); });
  QObject::connect(serial_, &QSerialPort::errorOccurred, serial_,
                   [this](QSerialPort::SerialPortError e) { OnSerialError(int(e)); });
  QObject::connect(idle_, &QTimer::timeout, idle_, [this] { OnIdleTimeout(); });
}

TQtComPort::~TQtComPort() {
  life_->alive = false;
  QObject::disconnect(serial_, nullptr, nullptr, nullptr);
  QObject::disconnect(idle_, nullptr, nullptr, nullptr);
  idle_->stop();
  if (serial_->isOpen()) serial_->close();
  if (life_->depth > 0) {
    // Destroyed from inside one of its own events: Qt is still inside the
    // serial port's or the timer's code, so they go when control returns.
    serial_->deleteLater();
    idle_->deleteLater();
  } else {
    delete serial_;
    delete idle_;
  }
}

int TQtComPort::WriteTimeoutMs(size_t size) {
  constexpr size_t kBase = 1000, kPerByte = 100, kCap = 3000;
  return int(std::min(kBase + kPerByte * size, kCap));
}

bool TQtComPort::Connected() const { return serial_->isOpen(); }

void TQtComPort::Open() {
  if (serial_->isOpen()) return;
  if (port_.empty()) {
    Fail({TPortFailure::NotFound, port_, "Cannot open the port: no port name"});
    return;
  }
  serial_->setPortName(QString::fromStdString(port_));
  serial_->setBaudRate(BaudRate);
  serial_->setDataBits(QSerialPort::DataBits(std::clamp(DataBits, 5, 8)));
  serial_->setParity(QSerialPort::NoParity);
  serial_->setStopBits(QSerialPort::OneStop);
  serial_->setFlowControl(QSerialPort::NoFlowControl);

  life_->inOperation = true;
  life_->opError.clear();
  const bool ok = serial_->open(QIODevice::ReadWrite);
  if (ok) {
    // The meter needs no modem lines; they stay low as on the meter's
    // native platform. A pseudo-terminal has none (ignored in OnSerialError).
    serial_->setDataTerminalReady(false);
    serial_->setRequestToSend(false);
    // A reply or noise queued before this open belongs to nobody.
    serial_->clear(QSerialPort::Input);
    // Programs that lock with flock (as our probe does) see the port taken.
    LockOpenPort(serial_->handle());
  }
  life_->inOperation = false;
  if (!ok) {
    Fail(OpenFailure(serial_->error(), "Cannot open " + port_ + ": " + Text(serial_->errorString())));
  } else if (!life_->opError.empty()) {
    Fail({TPortFailure::IoError, port_, "Cannot set up " + port_ + ": " + life_->opError});
  }
}

void TQtComPort::Close() {
  if (serial_->isOpen()) CloseQuietly();
}

void TQtComPort::CloseQuietly() {
  idle_->stop();
  life_->rxDeferred = false;
  life_->closing = true;
  if (serial_->isOpen()) {
    ReleaseOpenPort(serial_->handle());
    serial_->close();
  }
  serial_->clearError();
  life_->closing = false;
}

void TQtComPort::Write(const uint8_t* data, size_t size) {
  if (!serial_->isOpen()) {
    Fail({TPortFailure::IoError, port_,
          "Cannot write to " + (port_.empty() ? std::string("the port") : port_) + ": the port is not open"});
    return;
  }
  if (size == 0) return;
  // A request usually fits the driver's buffer at once: written straight,
  // it needs no wait for the port to become writable, nor the event loop's
  // turn that QSerialPort's write notifier costs. What is left (a full
  // buffer, a failure) goes through QSerialPort, which reports the error.
  if (serial_->bytesToWrite() == 0) {
    const size_t took = WriteWithoutWaiting(serial_->handle(), data, size);
    data += took;
    size -= took;
    if (size == 0) return;
  }

  life_->inOperation = true;
  life_->writing = true;
  life_->opError.clear();
  std::string error;
  TPortFailure kind = TPortFailure::IoError;
  const qint64 queued = serial_->write(reinterpret_cast<const char*>(data), qint64(size));
  if (queued != qint64(size)) {
    error = Text(serial_->errorString());
  } else {
    // waitForBytesWritten returns after each piece written, so wait until
    // the whole frame is out or the deadline has passed.
    const QDeadlineTimer deadline(WriteTimeoutMs(size));
    while (serial_->bytesToWrite() > 0) {
      if (!serial_->waitForBytesWritten(int(deadline.remainingTime()))) {
        error = serial_->error() == QSerialPort::TimeoutError ? std::string("the write timed out")
                                                              : Text(serial_->errorString());
        break;
      }
    }
  }
  life_->inOperation = false;
  life_->writing = false;
  // A read failure noticed while waiting ends the write too.
  if (error.empty() && !life_->opError.empty()) {
    error = life_->opError;
    kind = life_->opErrorKind;
  }
  if (!error.empty()) {
    Fail({kind, port_, "Cannot write to " + port_ + ": " + error});
    return;
  }
  if (life_->rxDeferred) {
    life_->rxDeferred = false;
    // Handed on from the event loop, not from inside the caller's request.
    QMetaObject::invokeMethod(
        serial_,
        [this, life = life_] {
          if (life->alive) DeliverReceived();
        },
        Qt::QueuedConnection);
  }
}

bool TQtComPort::Probe(const std::string& name) {
  if (name.empty()) return Refuse({TPortFailure::NotFound, name, "no port name"});
  const std::string path = PortDevicePath(name);
  if (!PortOpenableAndFree(path)) return Refuse(DiagnosePort(name, path));
  // Another QSerialPort sets TIOCEXCL, which the check above sees. A trial
  // open with QSerialPort judges what else it alone may refuse (lock files
  // of other programs, a device that is no terminal). It is reached only
  // when no exclusive flag is set: its close clears the flag, whoever set it.
  if (!PortNeedsTrialOpen(path)) return true;
  QSerialPort probe;
  probe.setPortName(QString::fromStdString(name));
  if (!probe.open(QIODevice::ReadWrite)) return Refuse({TPortFailure::Busy, name, Text(probe.errorString())});
  probe.close();
  return true;
}

void TQtComPort::OnSerialError(int code) {
  const auto error = QSerialPort::SerialPortError(code);
  if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError) return;
  if (life_->closing) return;
  if (life_->inOperation) {
    // Open and Write report what they collect when they end.
    if (life_->opError.empty()) {
      life_->opError = Text(serial_->errorString());
      life_->opErrorKind = RuntimeFailure(error);
    }
    return;
  }
  if (error == QSerialPort::TimeoutError) return;  // only the waits make these
  // A read or resource error repeats for as long as the port stays open.
  Fail({RuntimeFailure(error), port_, port_ + ": " + Text(serial_->errorString())});
}

void TQtComPort::OnReadyRead() {
  if (life_->writing) {
    life_->rxDeferred = true;
    return;
  }
  DeliverReceived();
}

void TQtComPort::DeliverReceived() {
  if (!serial_->isOpen()) return;
  const QByteArray bytes = serial_->readAll();
  if (bytes.isEmpty()) return;
  lastRx_ = ActivityNow();
  if (!idle_->isActive()) idle_->start(kRxIdleMs);
  if (!OnRxBuf) return;
  RunEvent(OnRxBuf, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

void TQtComPort::OnIdleTimeout() {
  if (!serial_->isOpen() || !OnRxIdle) return;
  if (const int left = QuietLeftMs(lastRx_, kRxIdleMs)) {
    idle_->start(left);
    return;
  }
  // A busy event loop may have left bytes unread: the line was not quiet.
  if (serial_->bytesAvailable() > 0) {
    DeliverReceived();
    return;
  }
  if (DriverQueuedBytes(serial_->handle()) > 0) {
    idle_->start(kRxIdleMs);
    return;
  }
  RunEvent(OnRxIdle);
}

void TQtComPort::Fail(TPortError error) {
  CloseQuietly();
  lastError_ = std::move(error);
  if (!OnException) return;
  RunEvent(OnException, TPortError(lastError_));
}

// Qt says "permission" both for a port the user may not open and for one
// that another program has locked; the platform tells them apart.
TPortError TQtComPort::OpenFailure(int code, std::string text) const {
  switch (QSerialPort::SerialPortError(code)) {
    case QSerialPort::DeviceNotFoundError: return {TPortFailure::NotFound, port_, std::move(text)};
    case QSerialPort::OpenError: return {TPortFailure::Busy, port_, std::move(text)};
    case QSerialPort::PermissionError: {
      TPortError e = DiagnosePort(port_, PortDevicePath(port_));
      e.SystemText = std::move(text);
      return e;
    }
    default: return {TPortFailure::IoError, port_, std::move(text)};
  }
}

TPortFailure TQtComPort::RuntimeFailure(int code) {
  // A resource error is what a USB port gives when its device is pulled.
  return QSerialPort::SerialPortError(code) == QSerialPort::ResourceError ? TPortFailure::ClosedByDevice
                                                                          : TPortFailure::IoError;
}

}  // namespace tarn2

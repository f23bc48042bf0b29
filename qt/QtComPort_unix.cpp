#include "qt/QtComPort.h"
#include "qt/SerialPlatform.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>

namespace tarn2 {

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

}  // namespace

TQtComPort::TQtComPort() : serial_(new QSerialPort) {
  QObject::connect(serial_, &QSerialPort::readyRead, serial_, [this] { InputReady(); });
  QObject::connect(serial_, &QSerialPort::errorOccurred, serial_,
                   [this](QSerialPort::SerialPortError e) { OnSerialError(int(e)); });
}

TQtComPort::~TQtComPort() {
  life_->alive = false;
  QObject::disconnect(serial_, nullptr, nullptr, nullptr);
  CloseDevice();
  // Destroyed from inside one of its own events: Qt is still inside the
  // serial port's code, so it goes when control returns.
  if (InsideEvent())
    serial_->deleteLater();
  else
    delete serial_;
}

bool TQtComPort::Connected() const { return serial_->isOpen(); }

std::optional<TPortError> TQtComPort::OpenDevice() {
  serial_->setPortName(QString::fromStdString(port_));
  serial_->setBaudRate(BaudRate);
  serial_->setDataBits(QSerialPort::DataBits(std::clamp(DataBits, 5, 8)));
  serial_->setParity(QSerialPort::NoParity);
  serial_->setStopBits(QSerialPort::OneStop);
  serial_->setFlowControl(QSerialPort::NoFlowControl);

  inOperation_ = true;
  opError_.clear();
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
  inOperation_ = false;
  if (!ok) return OpenFailure(serial_->error(), "Cannot open " + port_ + ": " + Text(serial_->errorString()));
  if (!opError_.empty()) return TPortError{TPortFailure::IoError, port_, "Cannot set up " + port_ + ": " + opError_};
  return std::nullopt;
}

void TQtComPort::CloseDevice() {
  closing_ = true;
  if (serial_->isOpen()) {
    ReleaseOpenPort(serial_->handle());
    serial_->close();
  }
  serial_->clearError();
  closing_ = false;
}

std::optional<TPortError> TQtComPort::WriteDevice(const uint8_t* data, size_t size) {
  // A request usually fits the driver's buffer at once: written straight,
  // it needs no wait for the port to become writable, nor the event loop's
  // turn that QSerialPort's write notifier costs. What is left (a full
  // buffer, a failure) goes through QSerialPort, which reports the error.
  if (serial_->bytesToWrite() == 0) {
    const size_t took = WriteWithoutWaiting(serial_->handle(), data, size);
    data += took;
    size -= took;
    if (size == 0) return std::nullopt;
  }

  inOperation_ = true;
  opError_.clear();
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
  inOperation_ = false;
  // A read failure noticed while waiting ends the write too.
  if (error.empty() && !opError_.empty()) {
    error = opError_;
    kind = opErrorKind_;
  }
  if (!error.empty()) return TPortError{kind, port_, "Cannot write to " + port_ + ": " + error};
  return std::nullopt;
}

std::optional<TPortError> TQtComPort::ProbeDevice(const std::string& name) {
  const std::string path = PortDevicePath(name);
  if (!PortOpenableAndFree(path)) return DiagnosePort(name, path);
  // Another QSerialPort sets TIOCEXCL, which the check above sees. A trial
  // open with QSerialPort judges what else it alone may refuse (lock files
  // of other programs, a device that is no terminal). It is reached only
  // when no exclusive flag is set: its close clears the flag, whoever set it.
  if (!PortNeedsTrialOpen(path)) return std::nullopt;
  QSerialPort probe;
  probe.setPortName(QString::fromStdString(name));
  if (!probe.open(QIODevice::ReadWrite)) return TPortError{TPortFailure::Busy, name, Text(probe.errorString())};
  probe.close();
  return std::nullopt;
}

void TQtComPort::OnSerialError(int code) {
  const auto error = QSerialPort::SerialPortError(code);
  if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError) return;
  if (closing_) return;
  if (inOperation_) {
    // Open and Write report what they collect when they end.
    if (opError_.empty()) {
      opError_ = Text(serial_->errorString());
      opErrorKind_ = RuntimeFailure(error);
    }
    return;
  }
  if (error == QSerialPort::TimeoutError) return;  // only the waits make these
  // A read or resource error repeats for as long as the port stays open.
  Fail({RuntimeFailure(error), port_, port_ + ": " + Text(serial_->errorString())});
}

void TQtComPort::ReadInput() {
  if (!serial_->isOpen()) return;
  const QByteArray bytes = serial_->readAll();
  Deliver(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

size_t TQtComPort::UnreadBytes() { return size_t(std::max<qint64>(serial_->bytesAvailable(), 0)); }

size_t TQtComPort::DriverBytes() { return DriverQueuedBytes(serial_->handle()); }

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

#pragma once
// tarn2-sim run as a separate program: it prints its port path as the first
// line and serves until SIGTERM.
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarn2::test {

class TSimProcess {
 public:
  TSimProcess(const QString& program, const QStringList& args) {
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(program, args);
    if (!proc_.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(10000);
    while (!proc_.canReadLine() && !deadline.hasExpired()) proc_.waitForReadyRead(100);
    port_ = QString::fromUtf8(proc_.readLine()).trimmed();
  }
  ~TSimProcess() {
    proc_.terminate();
    if (!proc_.waitForFinished(5000)) {
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }
  TSimProcess(const TSimProcess&) = delete;
  TSimProcess& operator=(const TSimProcess&) = delete;

  // The pseudo-terminal's path; empty when the program did not start.
  const QString& Port() const { return port_; }

 private:
  QProcess proc_;
  QString port_;
};

}  // namespace tarn2::test

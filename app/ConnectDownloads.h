#pragma once
// "Считывать при подключении": every meter plugged in is read into the
// results library without a click, one after another on links of their
// own, each said on its own line of the status bar. The meter the window
// is connected to downloads into the window as ever; the results the
// window holds are never replaced by these.
#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <string>

#include "app/WindowParts.h"
#include "device/Tarn2Base.h"

class QTimer;

namespace tarn2 {

class TConnectDownloads : public QObject {
  Q_OBJECT
 public:
  // A meter that stays silent this long is left, and the next one read.
  static constexpr int kSilenceMs = 8000;

  TConnectDownloads(const TWindowParts& parts, QObject* parent);
  ~TConnectDownloads() override;

  void SetEnabled(bool on);
  // The meters listed now, but the window's own; after the start-up scan.
  void TakeListed();
  bool Enabled() const { return enabled_; }
  // The port being read now; empty when none.
  const std::string& Reading() const { return port_; }

 signals:
  void Finished(const QString& status);  // one meter done, read or not

 private:
  void Listed(int index);
  void Removed();
  void Next();
  void OnComplete(TOperationType cmd);
  void End(const std::u16string& status);

  const TWindowParts& parts_;
  bool enabled_ = false;
  std::deque<std::string> queue_;  // ports waiting
  std::string port_;
  std::u16string name_;
  std::shared_ptr<ITarn2> link_;
  QTimer* silence_ = nullptr;
};

}  // namespace tarn2

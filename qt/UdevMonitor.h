#pragma once
// Device-change messages from udev for the "tty" subsystem, where a udev
// daemon runs; elsewhere it is not active.
#include <QObject>
#include <functional>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace tarn2 {

class TUdevMonitor : public QObject {
  Q_OBJECT
 public:
  explicit TUdevMonitor(std::function<void()> onChange, QObject* parent = nullptr);
  ~TUdevMonitor() override;
  bool Active() const { return notifier_ != nullptr; }

 private:
  std::function<void()> onChange_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tarn2

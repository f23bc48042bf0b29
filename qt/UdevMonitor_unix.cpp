#include "qt/UdevMonitor.h"

#include <unistd.h>
#include <QSocketNotifier>

#ifdef TARN2_HAVE_UDEV
#include <libudev.h>
#endif

namespace tarn2 {

TUdevMonitor::TUdevMonitor(std::function<void()> onChange, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)) {
#ifdef TARN2_HAVE_UDEV
  // The monitor can be set up where no daemon runs, and then hears nothing:
  // the daemon's control socket tells that one runs.
  if (::access("/run/udev/control", F_OK) != 0) return;
  udev_ = udev_new();
  if (!udev_) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0)
    return;
  notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    if (udev_device* dev = udev_monitor_receive_device(monitor_)) {
      udev_device_unref(dev);
      if (onChange_) onChange_();
    }
  });
#endif
}

TUdevMonitor::~TUdevMonitor() {
#ifdef TARN2_HAVE_UDEV
  delete notifier_;
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
#endif
}

}  // namespace tarn2

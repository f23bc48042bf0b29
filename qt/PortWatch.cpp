// What both systems share: the ports named by path, looked at on a timer.
#include <QTimer>

#include "qt/PortWatch.h"

namespace tarn2 {

void TPortWatch::WatchPaths() {
  if (options_.paths.empty()) return;
  pathsPresent_ = PathsPresent();
  pathTimer_ = new QTimer(this);
  connect(pathTimer_, &QTimer::timeout, this, [this] {
    std::vector<bool> now = PathsPresent();
    if (now == pathsPresent_) return;
    pathsPresent_ = std::move(now);
    onChange_();
  });
  pathTimer_->start(options_.pathPollMs);
}

}  // namespace tarn2

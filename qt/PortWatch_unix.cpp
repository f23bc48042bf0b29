// Linux: udev's monitor where its daemon runs, else inotify on the device
// folder; stat for the ports named by path.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QSocketNotifier>

#include "qt/PortWatch.h"
#include "qt/UdevMonitor.h"

namespace tarn2 {

TPortWatch::TPortWatch(std::function<void()> onChange, TOptions options, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)), options_(std::move(options)) {
  if (options_.udev) {
    auto* udev = new TUdevMonitor([this] { onChange_(); }, this);
    if (udev->Active())
      source_ = TSource::Udev;
    else
      delete udev;
  }
  // Without udev's daemon nothing changes a node after the kernel made it,
  // so its appearing in the folder is the moment to look.
  if (source_ == TSource::None && !options_.deviceFolder.empty() && WatchFolder(options_.deviceFolder))
    source_ = TSource::DeviceFolder;
  WatchPaths();
}

TPortWatch::~TPortWatch() {
  delete folderNotifier_;
  if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

bool TPortWatch::WatchFolder(const std::string& folder) {
  inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd_ < 0) return false;
  if (::inotify_add_watch(inotifyFd_, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
    ::close(inotifyFd_);
    inotifyFd_ = -1;
    return false;
  }
  folderNotifier_ = new QSocketNotifier(inotifyFd_, QSocketNotifier::Read, this);
  connect(folderNotifier_, &QSocketNotifier::activated, this, [this] { ReadFolderEvents(); });
  return true;
}

// One notice for every batch of events: the owner looks at the whole list.
void TPortWatch::ReadFolderEvents() {
  alignas(inotify_event) char buffer[4096];
  bool any = false;
  while (::read(inotifyFd_, buffer, sizeof buffer) > 0) any = true;
  if (any) onChange_();
}

std::vector<bool> TPortWatch::PathsPresent() const {
  std::vector<bool> present;
  present.reserve(options_.paths.size());
  struct stat st {};
  for (const std::string& p : options_.paths) present.push_back(::stat(p.c_str(), &st) == 0);
  return present;
}

}  // namespace tarn2

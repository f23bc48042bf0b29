#pragma once
// A cheap notice that serial ports may have come or gone, so that the port
// list is enumerated only then: udev's messages where its daemon runs, else
// a watch on the device folder. Ports named by path (pseudo-terminals among
// them) are looked at once a second, by their existence alone.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace tarn2 {

class TPortWatch : public QObject {
 public:
  // SystemMessages: Windows' WM_DEVICECHANGE to the program's windows.
  enum class TSource { None, Udev, DeviceFolder, SystemMessages };
  struct TOptions {
    bool udev = true;                     // false: the device folder even where udev runs
    std::string deviceFolder = "/dev";    // empty: not watched
    std::vector<std::string> paths = {};  // ports named by path
    int pathPollMs = 1000;
  };

  TPortWatch(std::function<void()> onChange, TOptions options, QObject* parent = nullptr);
  ~TPortWatch() override;
  // What follows the system's ports; None: nothing, the owner has to poll.
  TSource Source() const { return source_; }

 private:
  void WatchPaths();
  bool WatchFolder(const std::string& folder);
  void ReadFolderEvents();
  std::vector<bool> PathsPresent() const;

  std::function<void()> onChange_;
  TOptions options_;
  TSource source_ = TSource::None;
  int inotifyFd_ = -1;
  QSocketNotifier* folderNotifier_ = nullptr;
  QTimer* pathTimer_ = nullptr;
  std::vector<bool> pathsPresent_;
};

}  // namespace tarn2

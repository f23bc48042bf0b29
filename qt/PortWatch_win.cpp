// Windows: WM_DEVICECHANGE, which the system sends to every top-level window
// when a port or any device comes or goes, seen through a native event
// filter; the ports named on the command line by their device names.
#include <windows.h>

#include <dbt.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include "qt/PortWatch.h"
#include "qt/SerialPlatform.h"

namespace tarn2 {
namespace {

class TDeviceChangeFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  TDeviceChangeFilter(std::function<void()> onChange, QObject* parent)
      : QObject(parent), onChange_(std::move(onChange)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TDeviceChangeFilter() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_DEVICECHANGE) return false;
    if (msg->wParam == DBT_DEVICEARRIVAL || msg->wParam == DBT_DEVICEREMOVECOMPLETE ||
        msg->wParam == DBT_DEVNODES_CHANGED) {
      // Every window gets the broadcast: one notice per message is enough,
      // and the list is read after the burst from the event loop.
      if (!pending_) {
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
          pending_ = false;
          onChange_();
        });
      }
    }
    return false;
  }

 private:
  std::function<void()> onChange_;
  bool pending_ = false;
};

}  // namespace

TPortWatch::TPortWatch(std::function<void()> onChange, TOptions options, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)), options_(std::move(options)) {
  if (QCoreApplication::instance()) {
    new TDeviceChangeFilter([this] { onChange_(); }, this);
    source_ = TSource::SystemMessages;
  }
  WatchPaths();
}

TPortWatch::~TPortWatch() = default;

bool TPortWatch::WatchFolder(const std::string&) { return false; }

void TPortWatch::ReadFolderEvents() {}

std::vector<bool> TPortWatch::PathsPresent() const {
  std::vector<bool> present;
  present.reserve(options_.paths.size());
  for (const std::string& p : options_.paths) present.push_back(PortPresent(p));
  return present;
}

}  // namespace tarn2

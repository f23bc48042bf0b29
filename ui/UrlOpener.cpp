#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace tarn2 {

TUrlOpener DesktopOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

}  // namespace tarn2

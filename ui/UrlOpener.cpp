#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace tarn2 {

TUrlOpener DesktopOpener() {
  return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

}  // namespace tarn2

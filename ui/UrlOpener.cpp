/*
 * Local files ending in .chm, in any letter case, go to OpenHelpFile; every other address goes to
 * QDesktopServices.
 */
#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace tarn2 {

TUrlOpener DesktopOpener() {
  return [](const QUrl& url) {
    if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".chm"), Qt::CaseInsensitive))
      return OpenHelpFile(url.toLocalFile());
    return QDesktopServices::openUrl(url);
  };
}

}  // namespace tarn2

/*
 * Outside Windows, help files open like any local file, through QDesktopServices.
 */
#include <QDesktopServices>

#include "ui/UrlOpener.h"

namespace tarn2 {

bool OpenHelpFile(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace tarn2

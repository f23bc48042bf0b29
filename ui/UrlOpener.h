#pragma once
// Hands a document, web address or "mailto:" link to the desktop's handler.
// Windows take it as a value so that tests can record what would be opened.
#include <QUrl>
#include <functional>

namespace tarn2 {

// The outcome is not reported: a missing handler or browser is the desktop's
// business, not the program's.
using TUrlOpener = std::function<void(const QUrl& url)>;

// QDesktopServices::openUrl.
TUrlOpener DesktopOpener();

}  // namespace tarn2

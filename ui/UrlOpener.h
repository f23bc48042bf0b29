#pragma once
// Hands a document, web address or "mailto:" link to the desktop's handler.
// Windows take it as a value so that tests can record what would be opened.
#include <QUrl>
#include <functional>

namespace tarn2 {

// False when no handler could be started (no browser, no mail program):
// the caller tells the user, and what it meant to open.
using TUrlOpener = std::function<bool(const QUrl& url)>;

// QDesktopServices::openUrl; a compiled help file (.chm) through
// OpenHelpFile.
TUrlOpener DesktopOpener();

// Opens a help file in the system's viewer. On Windows: the shell's "open"
// with the program's folder as working folder, the window shown restored.
bool OpenHelpFile(const QString& path);

}  // namespace tarn2

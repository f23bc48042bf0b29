#pragma once
// Where the program's help lies. The installed program finds its files
// relative to its own folder: bin/ beside share/tarn2-connect/.
#include <QString>
#include <QUrl>

#include "i18n/Lang.h"

namespace tarn2 {

// The data folder of a program in programDir: programDir/../share/tarn2-connect.
QString DataFolderOf(const QString& programDir);

// The help for lang: "Help/Tarn2Help.chm" (Russian) or
// "Help/Tarn2EngHelp.chm" (English) beside the program when that file is
// there, else the HTML manual of the data folder in that language. Empty
// when neither exists.
QUrl HelpUrl(const QString& programDir, TLang lang);

}  // namespace tarn2

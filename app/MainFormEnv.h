#pragma once
// What the main window takes from its surroundings; tests replace each part.
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "device/MeterPorts.h"
#include "i18n/trans.h"
#include "qt/LinkWait.h"
#include "ui/UrlOpener.h"

namespace tarn2 {
class IDialogs;
class TComPort;
}  // namespace tarn2

struct TMainFormEnv {
  std::filesystem::path documents;     // the user's documents folder
  tarn2::IDialogs* dialogs = nullptr;  // questions, errors, file choosers
  tarn2::TTranslateSink translateSink;
  std::function<std::unique_ptr<tarn2::TComPort>()> makePort;
  std::function<std::vector<tarn2::TPortDevice>()> listPorts;
  std::vector<std::string> meterPorts;                      // --meter-port paths
  decltype(TDeviceDiscovery::TEnv::watchPorts) watchPorts;  // none: the port list is polled
  QString archiveFile;                                      // first command-line word, if any
  std::function<int32_t()> chooseLanguage;                  // first run
  int probeTimeoutMs = tarn2::kProbeTimeoutMs;
  std::filesystem::path libraryFile;  // the results library; empty: none
  // $TARN2_LIBRARY when set: it names libraryFile and wins over the window's choice.
  std::string libraryVariable;
  // A password box for a library server that asks for one; empty: the window's own.
  std::function<std::optional<std::string>(const std::string& shownPlace)> askPassword;
  tarn2::TUrlOpener openUrl;  // help, mail and web; empty: the desktop's handler
  QString programDir;         // where the help is looked for; empty: the program's folder
};

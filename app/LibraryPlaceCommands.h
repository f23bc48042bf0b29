#pragma once
// Where the window keeps its results library: the kept choice applied at
// start, Parameters -> Library... to change it, the password a server asks
// for (asked once in a run, kept in memory only) and the warning about a
// file on a network share, once in a run.
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/WindowParts.h"
#include "config/Config.h"

namespace tarn2 {

class TLibraryCommands;
class TLibraryPlaceDialog;

class TLibraryPlaceCommands : public QObject {
  Q_OBJECT
 public:
  // busy: a download or an import is writing to the library now.
  TLibraryPlaceCommands(const TWindowParts& parts, TLibraryCommands& windows, std::function<bool()> busy,
                        QObject* parent);
  ~TLibraryPlaceCommands() override;

  // After the settings are read: the kept choice, unless $TARN2_LIBRARY names the library.
  void ApplySaved();
  // The dialog; what it chose is kept and, unless $TARN2_LIBRARY wins, used from now on.
  void Choose();
  // The choice in use from now on (password: for a server, this run only):
  // the library is opened anew there and its windows follow.
  void Apply(const TLibraryChoice& choice, const std::string& password);
  // Says once in a run that the library's file lies on a network share.
  void WarnShare();

  // The data folder's library file.
  std::filesystem::path DataFile() const;
  // The dialog while it is open; for tests.
  TLibraryPlaceDialog* Dialog() const;

 private:
  std::optional<std::string> AskPassword(const std::string& shownPlace);

  const TWindowParts& parts_;
  TLibraryCommands& windows_;
  std::function<bool()> busy_;
  QPointer<TLibraryPlaceDialog> dialog_;
};

}  // namespace tarn2

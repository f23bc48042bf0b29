#pragma once
// The window's commands on the meters: the meter list as meters are found,
// plugged in and pulled out; picking one (with the merge question); the
// download with its progress and Cancel; the clock; the names and
// coefficient editors; and what the link's completion events show.
#include <QObject>
#include <optional>
#include <string>

#include "app/WindowParts.h"
#include "device/Tarn2Base.h"
#include "ui/Dialogs.h"

namespace tarn2 {

class TCalibrationEditors;
class TFileCommands;
struct TTextPair;

class TMeterCommands : public QObject {
  Q_OBJECT
 public:
  // files: asked about unsaved changes before the results held are replaced.
  TMeterCommands(const TWindowParts& parts, TFileCommands& files, QObject* parent);

  // Lists the meters plugged in and, unless the results came from files,
  // picks the first.
  void ScanDevices();
  // The hidden editors, made once the window is on screen.
  void CreateEditors();

  // The user's pick in the meter list.
  void sDevSelectBoxChange();
  // The merge question; on No, unsaved changes are offered for saving first.
  // False when the user cancels: nothing may change then.
  bool PrepareLink(TDevVersion generation);

  void Read();
  void Clock();
  void MatNames();
  void MatCoeffs();
  // Cancel in the progress view: the download ends with what has arrived.
  void CancelDownload();

  // The link's events, once the session has taken its part: the end of a
  // download is in the document by then.
  void CmdComplete(TOperationType CMD);
  // The link and the listed meters speak the language; the editors follow
  // it once the window has (those made later take it on opening).
  void Retitle(TLang lang);
  void SetEditorsLanguage(TLang lang);

 private:
  TChoice AskMerge();
  // "Port ... did not answer as a TARN-2 meter".
  void SetPortSilentStatus(const std::string& port);
  // The status text just shown is about the port; PortChanged lets it go.
  void SetPortStatus(const std::string& port);
  void PortChanged(const std::string& port);
  bool TakeBack(int index);
  void DeviceAdded(int index, bool pluggedIn);
  void DeviceRemoved(int index);
  void MeterGone(bool duringDownload);
  void NotResponding();
  void DownloadEnded();
  void RecordInLibrary(std::u16string status);
  // Status panel 0 for a download that ended before the meter's archive did.
  void SetIncompleteStatus(const TTextPair& why);

  const TWindowParts& parts_;
  TFileCommands& files_;
  TCalibrationEditors* editors_ = nullptr;  // the coefficient and names editors
  // The connected meter that was pulled out, while its link holds the results.
  struct TGoneMeter {
    const ITarn2* link;
    std::u16string name;
    std::string port;
    bool loadTypeFile;
  };
  std::optional<TGoneMeter> gone_;
  bool takingBack_ = false;   // connected again without a download
  std::string connectedPort_;  // of the meter picked last
  std::string statusPort_;   // the port status panel 0 speaks of
  QString statusPortText_;
};

}  // namespace tarn2

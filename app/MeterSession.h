#pragma once
// The window's side of the meters, without widgets: the list of plugged
// meters and its discovery, the link's connection, the watch for a meter
// that stays silent, and the download with its progress, whose results go
// into the document.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "device/SilenceWatch.h"
#include "device/Tarn2Base.h"

class QTimer;

namespace tarn2 {

class TResultDocument;

class TMeterSession : public QObject {
  Q_OBJECT
 public:
  // How long a port closed by its device waits for the device's removal
  // before it is told as a failed port: the port list's settling time
  // (DevChangeTimer) and the probe of an arrival, with room to spare.
  static constexpr int kRemovalGraceMs = 1500;

  struct TEnv {
    TDeviceDiscovery::TEnv discovery;
    std::function<TLang()> lang;  // of the titles and of new links
  };
  TMeterSession(TEnv env, TResultDocument* document, QObject* parent);

  // Starts following the plugged meters; a meter that arrives or goes is
  // reported by DeviceAdded and DeviceRemoved.
  void Start();
  // Lists the meters plugged in now, in place of the old list.
  void Scan();
  // How many meter ports the last scan found, answering or not.
  size_t ScannedPorts() const { return scannedPorts_; }
  // The first port of the last scan that gave no identity; empty when none.
  const std::string& SilentPort() const { return silentPort_; }
  // The listed meters titled in the language.
  void Retitle(TLang lang);
  const std::vector<TPortAssoc>& Devices() const { return devices_; }
  // The listed meter the link is connected to; -1 when none.
  int ConnectedIndex() const;
  bool Connected() const { return !connectedPort_.empty(); }

  // A link in the session's language that reports to it.
  std::shared_ptr<ITarn2> NewLink();
  // The held link reports to the session again, in its language.
  void Rewire();
  // Connects the held link to the listed meter; the port's failure when it
  // cannot be opened.
  std::optional<TPortError> Connect(size_t index);
  // Forgets the connection and any exchange under way, as when the link is
  // let go.
  void Forget();

  // An exchange has begun: a meter silent for too long is reported.
  void ExchangeStarted(bool download);
  // Starts reading the meter's archive.
  void Download();
  // Ends the download with what has arrived; false when none runs.
  bool CancelDownload();
  bool Downloading() const { return downloading_; }
  const TArchLoadProgress& Progress() const { return progress_; }
  // Of the last download, once it has ended.
  const TArchDupStat& LastDownload() const { return lastDownload_; }
  // What the last download brought, when it ended whole: not cancelled,
  // not cut short by a meter pulled out, falling silent or sending more
  // than a meter holds. Taken once; a part of a download is never offered.
  struct TWholeDownload {
    TDeviceInfo identity;
    std::string port;
    std::vector<TArchResult> results;
  };
  std::optional<TWholeDownload> TakeWholeDownload();

 signals:
  // A meter was listed: by a scan, or plugged in later.
  void DeviceAdded(int index, bool pluggedIn);
  void DeviceRemoved(int index);
  void DevicesReset();
  // An event of the link, after the session has taken what is its own
  // (progress, the end of a download into the document).
  void Completed(tarn2::TOperationType cmd);
  // The connected meter was pulled out; during a download, what had arrived
  // was kept.
  void MeterGone(bool duringDownload);
  void NotResponding();
  // The connected meter's port failed (it is closed by then) while the
  // meter stayed listed: idle, or under a command, which then fails too.
  void PortFailed(const tarn2::TPortError& error);
  // A port that came gave no identity; not said during a download.
  void PortSilent(const std::string& port);

 private:
  void OnPortChange(const std::string& port, bool arrived);
  void OnComplete(TOperationType cmd);
  void PortClosed(const TPortError& error);
  void ReplyTimerTimer();
  const std::shared_ptr<ITarn2>& Link() const;

  TEnv env_;
  QPointer<TResultDocument> document_;
  TDeviceDiscovery* discovery_ = nullptr;  // holds DevChangeTimer
  std::vector<TPortAssoc> devices_;        // in the order they were found
  size_t scannedPorts_ = 0;
  std::string silentPort_;
  std::string connectedPort_;     // the port the link was connected to
  uint64_t connectEpoch_ = 0;     // counts connections made and ended
  QTimer* replyTimer_ = nullptr;  // ticks of silence during an exchange
  TSilenceWatch silenceWatch_;
  bool downloading_ = false;
  TArchLoadProgress progress_{};  // of the running download, as last reported
  TArchDupStat lastDownload_{};
  size_t heldBefore_ = 0;  // results in the link when the download began
  bool whole_ = false;     // the running download has not been broken off
  std::optional<TWholeDownload> wholeDownload_;
};

}  // namespace tarn2

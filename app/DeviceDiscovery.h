#pragma once
// Which meters are plugged in. The port list is followed by a cheap watch
// where there is one, else by polling it; a change is looked at once notices
// have stopped for 200 ms, and a port is probed for its meter's identity
// with a short-lived link.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/ComPort.h"
#include "device/MeterPorts.h"
#include "device/Tarn2Base.h"

class QTimer;

// One listed meter.
struct TPortAssoc {
  std::string Port;
  std::u16string Name;
  tarn2::TDevVersion Version = tarn2::devUnknown;
};

class TDeviceDiscovery : public QObject {
 public:
  struct TEnv {
    std::function<std::vector<tarn2::TPortDevice>()> listPorts;
    std::vector<std::string> meterPorts;  // --meter-port paths
    std::function<std::unique_ptr<tarn2::TComPort>()> makePort;
    int probeTimeoutMs = 0;
    // Starts a watch, owned by the given object, that calls back when the
    // port list may have changed; false when there is none: then the list is
    // enumerated every second.
    std::function<bool(QObject* owner, std::function<void()> onChange)> watchPorts = nullptr;
  };

  TDeviceDiscovery(TEnv env, QObject* parent);

  // The ports the owner lists now, and what it does when one came or went.
  std::function<std::vector<std::string>()> ListedPorts;
  std::function<void(const std::string& port, bool arrived)> OnPortChange;

  // Starts following the port list.
  void Start();
  std::vector<std::string> EnumerateMeterPorts() const;
  // The meter on the port, its title in the given language; nothing when the
  // port gives no identity within the bound.
  std::optional<TPortAssoc> Probe(const std::string& port, tarn2::TLang lang);
  // A notice of a device change: looked at after the notices stop.
  void OnDeviceChange();
  // 1 and the port that came, -1 and the port that went (first), or 0;
  // ports in skip are passed over.
  bool ListedPortGone(const std::vector<std::string>& present) const;
  std::pair<int, std::string> FindPortChange(const std::vector<std::string>& skip = {}) const;

 private:
  void DevChangeTimerTimer();

  TEnv env_;
  QTimer* DevChangeTimer = nullptr;
  bool probing_ = false;
  bool changeDuringProbe_ = false;  // a device change came while a probe waited
  std::vector<std::string> polledPorts_;
};

#pragma once
// Simulated meters for the main window's tests: a registry of meters by port
// name that a test plugs in and pulls out, serial ports that reach them with
// replies handed over on the Qt event loop, and the port enumeration that
// lists the plugged ones.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QString>
#include <QTabBar>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "WindowEnv.h"
#include "app/General.h"
#include "device/ComPort.h"
#include "device/MeterPorts.h"
#include "sim/MeterSim.h"
#include "support/ReplyFault.h"

#include <ostream>

// Readable failures for texts of the window.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarn2 {
class TReportDetailsDialog;
class TStringGridView;
}  // namespace tarn2

namespace tarn2::test {

class TFakeMeterPort;

// One simulated meter and how its line behaves.
struct TFakeMeter {
  std::string port;
  std::shared_ptr<TMeterSim> sim = std::make_shared<TMeterSim>();
  bool plugged = true;
  bool silent = false;  // reads requests, never answers
  bool cut = false;     // every reply in several pieces, each its own event
  // Replies still given before the meter falls silent; negative: no limit.
  int repliesLeft = -1;
  int replies = 0;                   // replies sent so far
  int opens = 0;                     // successful opens of its port
  std::optional<TReplyFault> fault;  // its reply index counted over all replies

  // The meter fails at the given reply from now on.
  void FailAt(TReplyFault f) {
    f.at += replies;
    fault = f;
  }
};

class TFakeMeters {
 public:
  TFakeMeters();
  ~TFakeMeters();

  // A meter on the named port with its own serial number and archive; the
  // archive is served in the given order (oldest first).
  std::shared_ptr<TFakeMeter> Add(const std::string& port, uint16_t serial, std::vector<TBaseResult> archive = {});
  std::shared_ptr<TFakeMeter> Meter(const std::string& port) const;

  void Plug(const std::string& port);
  // The meter vanishes: each open port of it closes and reports one error;
  // probing and opening it fail until it is plugged in again.
  void Unplug(const std::string& port);
  // The meter stays plugged in, but each open port of it fails: it closes
  // and reports one error of the kind.
  void Break(const std::string& port, TPortFailure kind = TPortFailure::IoError);

  // The platform's serial devices: the plugged meters in the order added.
  std::vector<TPortDevice> List() const;
  std::unique_ptr<TComPort> MakePort();
  // Ports open now (by the window's link or a probe).
  std::vector<std::string> OpenPorts() const;
  // Wires makePort and listPorts of a window's surroundings to this registry.
  void Install(TMainFormEnv& env);

  // The meter title the window lists for a serial number, as the link forms it.
  static QString Title(uint16_t serial, TLang lang = ruRU);

 private:
  friend class TFakeMeterPort;
  std::vector<std::shared_ptr<TFakeMeter>> meters_;
  std::set<TFakeMeterPort*> open_;
};

// A port that reaches the registry's meter by its name at Probe and Open.
class TFakeMeterPort : public TComPort {
 public:
  explicit TFakeMeterPort(TFakeMeters& meters);
  ~TFakeMeterPort() override;

  void Open() override;
  void Close() override;
  bool Connected() const override { return meter_ != nullptr; }
  void Write(const uint8_t* data, size_t size) override;
  std::optional<TPortError> Probe(const std::string& name) override;

  // The meter is pulled out under the open port.
  void Vanish();
  // The port fails under the meter, which stays.
  void Break(TPortFailure kind);

 private:
  void Later(std::function<void()> f);
  void FailLater(const std::string& message, TPortFailure kind = TPortFailure::ClosedByDevice);

  TFakeMeters& meters_;
  std::shared_ptr<TFakeMeter> meter_;  // set while open
  std::unique_ptr<QObject> context_;   // pending events die with the port
  uint64_t session_ = 0;               // bytes on the way are lost at Close
};

// Results with distinct identities, oldest first, Idx from firstIdx on;
// the kinds cycle through grads (0 moisture, 1 graduation).
std::vector<TBaseResult> MakeResults(int count, std::vector<int> grads = {0}, uint16_t firstIdx = 1,
                                     uint32_t firstTime = 700000000);

// The main window over fake meters, made and started as the program does:
// shown first, then Start. Tests add meters and adjust formEnv before Start.
struct TMeterWindow {
  TWindowEnv env;
  TFakeMeters meters;
  TMainFormEnv formEnv;
  std::unique_ptr<TMainForm> form;

  TMeterWindow();
  ~TMeterWindow();
  TMainForm& Start(bool show = true);
  QString Status() const { return FormAccess::StatusText(*form); }
  // The window's parts the tests use most, each found by its objectName.
  QComboBox* sDevSelectBox() const { return Child<QComboBox>(*form, "sDevSelectBox"); }
  QPlainTextEdit* CommentMemo() const { return Child<QPlainTextEdit>(*form, "CommentMemo"); }
  TStringGridView* BasicGrid() const;
  QWidget* ResultArea() const { return Child<QWidget>(*form, "TabControlTableArea"); }
  QTabBar* TabControlTable() const { return Child<QTabBar>(*form, "TabControlTable"); }
  QProgressBar* ProgressBarLoad() const { return Child<QProgressBar>(*form, "ProgressBarLoad"); }
  QAction* Action(const char* name) const { return Child<QAction>(*form, name); }
  // Waits until status panel 0 starts with the text.
  bool WaitStatus(const QString& start, int timeoutMs = 5000);
  // Puts text in the comment box as the user's typing does (marked edited).
  void TypeComment(const QString& text);
  // Triggers a report command and answers the report details dialog when
  // it comes: fill may change it, then OK, or Cancel when accept is false.
  // False when no dialog came.
  bool Print(const char* action, const std::function<void(TReportDetailsDialog&)>& fill = {}, bool accept = true);
  // The cells of a grid row joined by tabs.
  QString Row(int row) const;
  int DataRows() const;
};

// "Архив прочитан: D повторяющихся, U уникальных, N новых результатов. "
QString ArchiveStat(int duplicates, int unique, int fresh);
// "Файл открыт: D повторяющихся, U уникальных, N новых результатов."
QString FileStat(int duplicates, int unique, int fresh);

// Runs the event loop until cond holds or timeoutMs has passed.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000);
// Runs the event loop for a while.
void Pump(int ms);

}  // namespace tarn2::test

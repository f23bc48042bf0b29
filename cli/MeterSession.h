#pragma once
// Drives one device link from the command line: runs Qt's event loop until
// the exchange ends, the meter goes away, or it stays silent for too long.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/SilenceWatch.h"
#include "device/Tarn2Base.h"
#include "qt/LinkWait.h"

namespace tarn2::cli {

class TMeterSession {
 public:
  // verbose: after each exchange, what the line dropped goes to stderr.
  explicit TMeterSession(TLang lang, bool verbose = false);

  // Connects to the port and waits for the meter's identity. Throws
  // TCliFailure with the reason in the user's language.
  void Connect(const std::string& port);
  // Starts an exchange and waits for its final event; events on the way and
  // every received byte keep the wait alive. A read whose reply does not
  // come is asked again (TSilenceWatch) before the meter counts as silent.
  void Run(void (ITarn2::*start)(), TOperationType done);
  void Run(const std::function<void()>& start, TOperationType done);

  // Told of every event of the link, after the session has taken it.
  void OnEvent(std::function<void(TOperationType)> handler) { onEvent_ = std::move(handler); }

  TTarn2Base& Link() { return *link_; }

 private:
  void Await(TLinkWait& wait);

  TLang lang_;
  bool verbose_;
  std::shared_ptr<TTarn2Base> link_;
  TSilenceWatch watch_;
  bool bytesSeen_ = false;  // since the last tick
  std::optional<TPortError> portError_;
  std::function<void(TOperationType)> onEvent_;
};

}  // namespace tarn2::cli

#pragma once
// Drives one device link from the command line: runs Qt's event loop until
// the exchange ends, the meter goes away, or it stays silent for too long.
#include <memory>
#include <string>

#include "device/Tarn2Base.h"
#include "qt/LinkWait.h"

namespace tarn2::cli {

class TMeterSession {
 public:
  static constexpr int kSilenceMs = 3000;

  explicit TMeterSession(TLang lang);

  // Connects to the port and waits for the meter's identity. Throws
  // TCliFailure with the reason in the user's language.
  void Connect(const std::string& port, int silenceMs = kSilenceMs);
  // Starts an exchange and waits for its final event; events on the way and
  // every received byte keep the wait alive.
  void Run(void (ITarn2::*start)(), TOperationType done, int silenceMs = kSilenceMs);

  TTarn2Base& Link() { return *link_; }

 private:
  void Finish(TLinkWait::TEnd end);

  TLang lang_;
  std::shared_ptr<TTarn2Base> link_;
  TLinkWait* exchange_ = nullptr;  // the wait of Run while it runs
};

}  // namespace tarn2::cli

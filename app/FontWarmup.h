#pragma once
// Reads the system's font configuration on a thread of its own while the
// application connects to the display: the window's first text measurement
// then finds it loaded instead of parsing it on the UI thread.
#include <thread>

namespace tarn2 {

class TFontWarmup {
 public:
  TFontWarmup();
  ~TFontWarmup() { Wait(); }
  TFontWarmup(const TFontWarmup&) = delete;
  TFontWarmup& operator=(const TFontWarmup&) = delete;

  // Call before the first widget measures text; safe to call more than once.
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace tarn2

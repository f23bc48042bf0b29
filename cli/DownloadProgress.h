#pragma once
// The progress line of a download on a terminal: on stderr, written over in
// place after a carriage return, at most a few times a second, and wiped at
// the end so that what follows starts on a clean line.
#include <chrono>
#include <string>

#include "device/Tarn2Base.h"
#include "i18n/Lang.h"

namespace tarn2::cli {

class TDownloadProgress {
 public:
  // Shows nothing unless enabled (stderr is a terminal and no --quiet).
  TDownloadProgress(TLang lang, bool enabled) : lang_(lang), enabled_(enabled) {}
  ~TDownloadProgress() { End(); }
  TDownloadProgress(const TDownloadProgress&) = delete;
  TDownloadProgress& operator=(const TDownloadProgress&) = delete;

  void Show(const TArchLoadProgress& p);
  // Wipes the line, once something was shown.
  void End();

  // "Downloading: 1200 of 65535 results (1%)".
  static std::string Text(const TArchLoadProgress& p, TLang lang);

 private:
  TLang lang_;
  bool enabled_;
  size_t shownWidth_ = 0;  // characters of the line on screen; 0: none
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace tarn2::cli

/*
 * Builds the progress text and redraws it on stderr, remembering the widest line shown so that
 * shorter lines and the final wipe cover every old character.
 */
#include "cli/DownloadProgress.h"

#include <algorithm>
#include <cstdio>

#include "base/Utf.h"
#include "i18n/Messages.h"

namespace tarn2::cli {

namespace {

// Redrawing more often shows nothing more and costs the terminal time.
constexpr std::chrono::milliseconds kPace(100);

}  // namespace

std::string TDownloadProgress::Text(const TArchLoadProgress& p, TLang lang) {
  const int64_t total = std::max<int64_t>(p.Total, 0);
  const int64_t current = std::clamp<int64_t>(p.Current, 0, total);
  // Total is floored at 0 and Current clamped into it; 1200 of 65535 gives 120000 / 65535 = 1
  // percent, and a total of 0 gives 0 rather than a division by zero.
  const int64_t percent = total ? current * 100 / total : 0;
  return ToUtf8(msg::Downloading[lang]) + std::to_string(current) + ToUtf8(msg::ProgressOf[lang]) +
         std::to_string(total) + ToUtf8(msg::ProgressResults[lang]) + " (" + std::to_string(percent) + "%)";
}

void TDownloadProgress::Show(const TArchLoadProgress& p) {
  if (!enabled_ || p.Total <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  const bool last = p.Current >= p.Total;
  // The first line and the finishing one are drawn whatever the pace.
  if (shownWidth_ && !last && now - last_ < kPace) return;
  last_ = now;
  std::string line = Text(p, lang_);
  // Width counts UTF-16 units, not bytes, since Cyrillic letters take two bytes each in UTF-8.
  const size_t width = FromUtf8(line).size();
  // A shorter line than before leaves no tail of the old one.
  if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  shownWidth_ = std::max(shownWidth_, width);
}

void TDownloadProgress::End() {
  if (!shownWidth_) return;
  std::fprintf(stderr, "\r%s\r", std::string(shownWidth_, ' ').c_str());
  std::fflush(stderr);
  shownWidth_ = 0;
}

}  // namespace tarn2::cli

#include <fontconfig/fontconfig.h>

#include <system_error>

#include "app/FontWarmup.h"

namespace tarn2 {

TFontWarmup::TFontWarmup() {
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: Qt loads the configuration itself when it first needs it.
  }
}

}  // namespace tarn2

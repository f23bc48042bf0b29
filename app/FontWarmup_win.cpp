// Windows reads its fonts through the system, which has them loaded
// already: nothing to warm up.
#include "app/FontWarmup.h"

namespace tarn2 {

TFontWarmup::TFontWarmup() {}

}  // namespace tarn2

// Windows gives large pages only to programs holding the "lock pages in
// memory" privilege, which a desktop user does not have: nothing to ask.
#include "archive/LargePages.h"

namespace tarn2 {

void PreferLargePages(const void*, size_t) {}

}  // namespace tarn2

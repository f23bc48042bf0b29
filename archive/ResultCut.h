#pragma once
// Deleting results picked one by one, as a filtered table shows them: the
// places need not be neighbours in the store.
#include <cstddef>
#include <vector>

#include "device/Tarn2Base.h"

namespace tarn2 {

// Takes the results at the given store places (ascending, each held) out of
// the link's store in one pass and hands them over with those places, for
// RestoreResults. Places that are out of order or past the store are left
// out, so a wrong list never deletes a result it does not name.
TRemovedResults CutResultsAt(TTarn2Base& link, const std::vector<size_t>& places);

}  // namespace tarn2

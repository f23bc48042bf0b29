#pragma once
// Copies one library into another, whichever their engines (a personal file
// to the team's server and back): what the target lacks is added, what it
// holds already is left as it is, so a second copy adds nothing.
#include <cstdint>
#include <functional>

#include "library/SqlConnection.h"

namespace tarn2 {

struct TCopyCounts {
  int64_t Results = 0;    // results of the source
  int64_t New = 0;        // of them added to the target
  int64_t Downloads = 0;  // downloads added to the target
  bool operator==(const TCopyCounts&) const = default;
};

// Both must be libraries of the current version (open each as a TLibrary
// first). The target is written in one transaction: all or nothing. Each
// result added keeps its comment with its history, its point and the
// download that brought it; a result the target holds keeps the target's.
// progress(done, total) is called every few thousand results and at the end.
TCopyCounts CopyLibrary(ISqlConnection& from, ISqlConnection& to,
                        const std::function<void(int64_t done, int64_t total)>& progress = {});

}  // namespace tarn2

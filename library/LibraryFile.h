#pragma once
// Where the results library lives when nobody names it: $TARN2_LIBRARY,
// else library.sqlite in the data folder, beside goals.csv. The window and
// tarn2ctl find it by the same rule.
#include <filesystem>

namespace tarn2 {

std::filesystem::path DefaultLibraryFile(const std::filesystem::path& dataFolder);

}  // namespace tarn2

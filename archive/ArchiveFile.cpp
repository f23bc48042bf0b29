// PLACEHOLDER: replaced by the archive file reader and writer.
#include "device/Tarn2Base.h"
namespace tarn2 {
void TTarn2Base::SaveToFile(const std::filesystem::path&) {}
bool TTarn2Base::LoadFromFile(const std::filesystem::path&) { return false; }
}  // namespace tarn2

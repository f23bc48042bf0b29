// PLACEHOLDER: replaced by the archive store.
#include "device/Tarn2Base.h"
namespace tarn2 {
TArchDupStat TTarn2Base::RemoveDuplicates() { return {}; }
void TTarn2Base::RemoveResults(int32_t, int32_t, int32_t, bool) {}
std::u16string TTarn2Base::GetComment(int32_t, int32_t) { return {}; }
void TTarn2Base::SetComment(int32_t, int32_t, const std::u16string&) {}
}  // namespace tarn2

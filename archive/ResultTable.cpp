// PLACEHOLDER: replaced by the result table.
#include "device/Tarn2Base.h"
namespace tarn2 {
void TTarn2Base::UpdateResultGrid(int32_t, IStringGrid&) {}
}  // namespace tarn2

// PLACEHOLDER: replaced by the names and coefficient tables.
#include "device/Tarn2Base.h"
namespace tarn2 {
void TTarn2Base::UpdateNamesGrid(IStringGrid&) {}
void TTarn2Base::ApplyNamesGrid(IStringGrid&) { SendNamesWrite(); }
void TTarn2Base::ResetNamesGrid(IStringGrid&) {}
void TTarn2Base::UpdateCoeffsGrid(int32_t, int32_t, IStringGrid&) {}
void TTarn2Base::ApplyCoeffsGrid(int32_t, int32_t, IStringGrid&) {}
void TTarn2Base::ResetCoeffsGrid() {}
}  // namespace tarn2

#pragma once
// Texts of the result table, for the table itself and for other views of the
// results (exports, reports). The table is filled by
// TTarn2Base::UpdateResultGrid.
#include <string_view>

#include "i18n/Lang.h"

namespace tarn2 {

// "Зондовый" / "Sonde" ... "Встроенный" / "Built-in" for sensor codes 0..3;
// empty for other codes.
std::u16string_view SensorName(int sensor, TLang lang);
// 7 columns for moisture results (Grad 0), 6 for graduation results.
int ResultColumnCount(int grad);
// Column header of the table of a kind; empty outside its columns.
std::u16string_view ResultHeader(int grad, int col, TLang lang);

}  // namespace tarn2

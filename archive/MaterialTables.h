#pragma once
// The names table and the coefficient tables shown in string grids and
// taken back from them.
#include <cstdint>

#include "archive/Tarn2Records.h"
#include "base/StringGrid.h"
#include "i18n/Lang.h"

namespace tarn2 {

// The 20 names, one a row, in one column.
void ShowNames(const TMatNames& names, IStringGrid& Grid);
// The names of the grid's first column, each cut to what its entry holds.
void TakeNames(const IStringGrid& Grid, TMatNames& names);
// The default names "Материал 1" ... in the grid, nothing else changed.
void ShowDefaultNames(TLang lang, IStringGrid& Grid);

// One sensor's coefficients of one group, a material a row under a header
// row; the group of new materials is named by the names table.
void ShowCoeffs(const TMatCoeffs& coeffs, const TMatNames& names, int32_t Sensor, int32_t Group, TLang lang,
                IStringGrid& Grid);
void TakeCoeffs(const IStringGrid& Grid, int32_t Sensor, int32_t Group, TMatCoeffs& coeffs);
// Factory values where the factory table knows them; new materials zero.
void ResetToFactory(TMatCoeffs& coeffs);

}  // namespace tarn2

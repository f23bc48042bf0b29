#pragma once
// Texts of the result table, for the table itself and for other views of the
// results (exports, reports).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/Lang.h"

namespace tarn2 {

class IStringGrid;
struct TArchResult;
struct TBaseResult;

// "Зондовый" / "Sonde" ... "Встроенный" / "Built-in" for sensor codes 0..3;
// empty for other codes.
std::u16string_view SensorName(int sensor, TLang lang);
// 7 columns for moisture results (Grad 0), 6 for graduation results.
int ResultColumnCount(int grad);
// Column header of the table of a kind; empty outside its columns.
std::u16string_view ResultHeader(int grad, int col, TLang lang);
// The text of a result's cell in the table of kind grad, as the table
// shows it; empty outside its columns.
std::u16string ResultText(const TBaseResult& result, int grad, int col, TLang lang);
// The table of the results of kind grad, in store order, newest first once
// duplicates are removed.
void FillResultGrid(const std::vector<TArchResult>& store, int32_t grad, TLang lang, IStringGrid& grid);
// The table of kind grad as the one above, with only the results
// at the given store places (each of that kind), in the order given.
void FillResultGrid(const std::vector<TArchResult>& store, int32_t grad, const std::vector<size_t>& places, TLang lang,
                    IStringGrid& grid);

}  // namespace tarn2

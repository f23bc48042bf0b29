#pragma once
// Texts of drying goals in the window: the goals dialog, the filter's
// choice, the statistics' columns and the marks of the humidity cells.
#include "i18n/Messages.h"

namespace tarn2::msg {

inline constexpr TTextPair GoalsDialogTitle{u"Цели сушки", u"Drying goals"};
inline constexpr TTextPair GoalsDialogHint{
    u"Влажность, %, в которой результат материала считается в пределах цели. Пустая граница - без ограничения.",
    u"Moisture, %, within which a result of the material meets its goal. An empty bound means no limit."};
inline constexpr TTextPair GoalsHeaders[3] = {{u"Материал", u"Material"}, {u"От, %", u"From, %"}, {u"До, %", u"To, %"}};
inline constexpr TTextPair GoalsAddRow{u"Добавить", u"Add"};
inline constexpr TTextPair GoalsRemoveRow{u"Удалить", u"Remove"};
// The rows of goals.csv that were refused when it was read: saving drops them.
inline constexpr TTextPair GoalsFileRowsDropped{u"Строки файла целей, которые не приняты и не будут сохранены:",
                                                u"Rows of the goals file that were refused and will not be saved:"};
inline constexpr TTextPair GoalsNotSaved{u"Цели не сохранены: ", u"The goals are not saved: "};
inline constexpr TTextPair GoalsSaved{u"Цели сушки сохранены", u"Drying goals saved"};
// "строка 3: ..." of the dialog's grid.
inline constexpr TTextPair GoalsGridRow{u"Строка ", u"Row "};
// The grid's own reasons where the file's would mislead: it takes a comma
// for the decimal point too, and counts rows, not lines.
inline constexpr TTextPair GoalsGridNotANumber{u"не число: ", u"not a number: "};
inline constexpr TTextPair GoalsGridDuplicate{u"цель этого материала уже задана в строке ",
                                              u"this material already has a goal in row "};
// The filter's choice of results outside their goal.
inline constexpr TTextPair FilterOutsideGoal{u"Вне цели", u"Outside the goal"};
// By verdict within, below, above: the mark beside a judged humidity value.
inline constexpr const char16_t* GoalMarks[3] = {u"\u2713", u"\u25bc", u"\u25b2"};

}  // namespace tarn2::msg

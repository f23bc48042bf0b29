#pragma once
// Texts of drying goals and report details: the verdicts, the reasons a
// row of goals.csv is refused, the headers of the goal columns and of the
// report's summary, and the labels of the details under a report's title.
#include "i18n/Messages.h"

namespace tarn2::msg {

// By verdict: within, below, above.
inline constexpr TTextPair GoalVerdicts[3] = {{u"в пределах", u"within"}, {u"ниже", u"below"}, {u"выше", u"above"}};
inline constexpr TTextPair GoalColumn{u"Цель", u"Goal"};
inline constexpr TTextPair GoalShareWithin{u"Доля в пределах", u"Share within"};
// "строка 4: ..." before the reason a row is refused.
inline constexpr TTextPair GoalLine{u"строка ", u"line "};
inline constexpr TTextPair GoalsFileBad{u"Файл целей не принят: ", u"The goals file is refused: "};
inline constexpr TTextPair GoalsFileUnreadable{u"Не удалось прочитать файл целей: ", u"Cannot read the goals file: "};
inline constexpr TTextPair GoalsFileTooLarge{u"Файл больше 1 МБ: файл целей не бывает таким.",
                                             u"The file is over 1 MB, more than any goals file."};

// By TGoalFault, in its order.
inline constexpr TTextPair GoalFaults[] = {
    {u"текст не в кодировке UTF-8 (сохраните файл в UTF-8)", u"the text is not UTF-8 (save the file as UTF-8)"},
    {u"первой строкой ожидается заголовок material,min,max", u"the first line must be the header material,min,max"},
    {u"ожидаются три поля через запятую: материал, минимум, максимум (дробная часть - через точку)",
     u"expected three fields separated by commas: material, min, max (a point before decimals)"},
    {u"кавычка не закрыта или за ней не запятая", u"a quote is not closed or not followed by a comma"},
    {u"не указан материал", u"no material given"},
    {u"цель этого материала уже задана в строке ", u"this material already has a goal on line "},
    {u"не число (дробная часть - через точку): ", u"not a number (a point before decimals): "},
    {u"число должно быть конечным: ", u"the number must be finite: "},
    {u"не задана ни одна граница", u"neither bound is given"},
    {u"минимум больше максимума", u"min is above max"},
    {u"в названии материала нулевой байт (NUL)", u"the material name holds a NUL byte"},
};

// The summary at the end of a report.
inline constexpr TTextPair GoalSummaryTitle{u"Итоги по целям сушки", u"Drying goal summary"};
// A material without a goal, in the summary's range column.
inline constexpr TTextPair GoalNone{u"цель не задана", u"no goal"};
inline constexpr TTextPair GoalSummaryHeaders[6] = {
    {u"Материал", u"Material"}, {u"Результатов", u"Results"}, {u"В пределах", u"Within"},
    {u"Ниже", u"Below"},        {u"Выше", u"Above"},          {u"Диапазон", u"Range"},
};

// Object or site, customer, operator, notes.
inline constexpr TTextPair DetailLabels[4] = {{u"Объект: ", u"Object: "},
                                              {u"Заказчик: ", u"Customer: "},
                                              {u"Исполнитель: ", u"Operator: "},
                                              {u"Примечания: ", u"Notes: "}};

}  // namespace tarn2::msg

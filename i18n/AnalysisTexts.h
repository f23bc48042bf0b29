#pragma once
// The texts the analysis views build at run time: the filter's choices and
// count, the chart's axes and hover text, the statistics' headers, the
// export's file types and messages.
#include "i18n/Messages.h"

namespace tarn2::msg {

inline constexpr TTextPair FilterAll{u"Все", u"All"};
// Results whose material has no name.
inline constexpr TTextPair FilterNoName{u"(без названия)", u"(no name)"};
// The hint inside the empty comment field.
inline constexpr TTextPair FilterCommentHint{u"Текст комментария", u"Comment text"};
// "показано 12 из 40", with CountOf between the numbers.
inline constexpr TTextPair ShownOf{u"показано ", u"showing "};
inline constexpr TTextPair ChartTimeAxis{u"Дата и время", u"Date and time"};
inline constexpr TTextPair StatsHeaders[7] = {
    {u"Материал", u"Material"}, {u"Количество", u"Count"}, {u"Среднее", u"Mean"},
    {u"Минимум", u"Minimum"},   {u"Максимум", u"Maximum"}, {u"Ст. отклонение", u"Std. deviation"},
    {u"Последний", u"Newest"},
};
// What the statistics are taken over.
inline constexpr TTextPair StatsOfShown{u"Все показанные результаты: ", u"All shown results: "};
inline constexpr TTextPair StatsOfSelected{u"Выделенные результаты: ", u"Selected results: "};
inline constexpr TTextPair StatsCopied{u"Статистика скопирована", u"Statistics copied"};
inline constexpr TTextPair PngFilter{u"Изображение PNG (*.png)", u"PNG image (*.png)"};
inline constexpr TTextPair SvgFilter{u"Рисунок SVG (*.svg)", u"SVG drawing (*.svg)"};
inline constexpr TTextPair CsvFilter{u"Текст CSV (*.csv)", u"CSV text (*.csv)"};
inline constexpr TTextPair XlsxFilter{u"Книга Excel (*.xlsx)", u"Excel workbook (*.xlsx)"};
inline constexpr TTextPair ResultsExported{u"Экспортировано результатов: ", u"Results exported: "};
inline constexpr TTextPair NothingToExport{u"Нечего экспортировать", u"Nothing to export"};

}  // namespace tarn2::msg

#pragma once
// Texts of the report details dialog that comes before a report is made.
#include "i18n/Messages.h"

namespace tarn2::msg {

inline constexpr TTextPair ReportDetailsTitle{u"Сведения для отчета", u"Report details"};
inline constexpr TTextPair ReportDetailsHint{
    u"Сведения печатаются на первой странице под заголовком и запоминаются для следующих отчетов. Пустые поля не "
    u"печатаются.",
    u"The details are printed on page 1 under the title and kept for the next reports. Empty fields are not printed."};
// Object or site, customer, operator, notes.
inline constexpr TTextPair ReportDetailsFields[4] = {{u"Объект:", u"Object or site:"},
                                                     {u"Заказчик:", u"Customer:"},
                                                     {u"Исполнитель:", u"Operator:"},
                                                     {u"Примечания:", u"Notes:"}};
inline constexpr TTextPair ReportDetailsComments{u"Печатать столбец комментариев", u"Print the comments column"};
inline constexpr TTextPair ReportDetailsGoalSummary{u"Завершить отчет сводкой по целям сушки",
                                                    u"End with the drying goal summary"};
// Beside the summary's choice while no drying goal is set.
inline constexpr TTextPair ReportDetailsNoGoals{u"Цели сушки не заданы: \"Анализ -> Цели сушки...\"",
                                                u"No drying goals are set: \"Analysis -> Drying goals...\""};
// The report is made all the same; only the details are not kept.
inline constexpr TTextPair ReportDetailsNotSaved{u"Сведения для отчета не сохранены: ",
                                                 u"The report details are not saved: "};

}  // namespace tarn2::msg

#pragma once
// The translation table of the user interface and the lookup of one text.
//
// Every window is designed with Russian texts; switching it to English (and
// back) replaces each text by its twin from this table. The table is fixed:
// its order matters because the first matching row wins (rows 10 and 80 share
// their Russian text), and rows with equal texts make a text valid in both
// languages. Lookups compare UTF-16 code units exactly: no trimming, no case
// folding, no normalisation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarn2 {

// The maker's contact lines. The About window shows exactly these texts, so
// that its labels are found in the table when the window switches language.
namespace contact {
// Two numbers, one per line, beside the two "(многоканальный)" labels.
inline constexpr std::u16string_view Phones = u"+7 (000) 000-00-00\n+7 (000) 000-00-01";
inline constexpr std::u16string_view EMailGeneral = u"info@quorvel.example";
inline constexpr std::u16string_view EMailService = u"service@quorvel.example";
inline constexpr std::u16string_view EMailSupport = u"support@quorvel.example";
inline constexpr std::u16string_view WebSite = u"https://www.quorvel.example";
inline constexpr std::u16string_view WebHintRu = u"Открыть сайт компании в Интернете";
inline constexpr std::u16string_view WebHintEn = u"Open the company website on the Internet";
inline constexpr std::u16string_view NoticeRu = u"\u00A9 ООО \u00ABКворвел\u00BB, 2023. Все права защищены.";
inline constexpr std::u16string_view NoticeEn = u"\u00A9 Quorvel LLC, 2023. All rights reserved.";
}  // namespace contact

struct TTransRow {
  std::u16string_view ru;
  std::u16string_view en;
};

inline constexpr size_t kTranslationRows = 84;

// Rows in their fixed order; the comment is the row number. Odd characters
// are written as escapes so that they stay visible: the Cyrillic U+0441 of
// rows 10 and 80, the ellipsis of row 15 and the superscript two of row 22.
// Row 2 is an empty pair that never matches (empty texts are not looked up).
// One row a line, numbered, as written.
// clang-format off
inline constexpr std::array<TTransRow, kTranslationRows> TranslationTable{{
    {u"TARN-2.Connect", u"TARN-2.Connect"},  // 1
    {u"", u""},  // 2
    {u"OSKAL_Connect", u"OSKAL_Connect"},  // 3
    {u"Открыть", u"Open"},  // 4
    {u"Сохранить", u"Save"},  // 5
    {u"Закрыть", u"Close"},  // 6
    {u"Чтение из прибора", u"Read from device"},  // 7
    {u"Редактирование материалов", u"Edit materials"},  // 8
    {u"Редактирование объектов", u"Edit objects"},  // 9
    {u"Редактирование коэффициентов", u"Edit \u0441oefficients"},  // 10
    {u"Имена материалов", u"Material names"},  // 11
    {u"Сбросить", u"Reset"},  // 12
    {u"Синхронизация времени", u"Clock synchronize"},  // 13
    {u"Файл", u"File"},  // 14
    {u"Сохранить как...", u"Save as\u2026"},  // 15
    {u"-", u"-"},  // 16
    {u"Выход", u"Exit"},  // 17
    {u"Прибор", u"Device"},  // 18
    {u"Параметры", u"Paremeters"},  // 19
    {u"Единицы измерения", u"Units"},  // 20
    {u"кПа", u"kPa"},  // 21
    {u"кгс/см\u00B2", u"kgf/cm\u00B2"},  // 22
    {u"Атм.", u"Atm."},  // 23
    {u"мм рт.ст.", u"mmHg"},  // 24
    {u"Язык(Language)", u"Language(Язык)"},  // 25
    {u"Русский", u"Русский"},  // 26
    {u"English", u"English"},  // 27
    {u"Автоустановка часов", u"Automatic clock setting"},  // 28
    {u"Внешний вид...", u"Appearance"},  // 29
    {u"Справка", u"Help"},  // 30
    {u"Вызов справки", u"Help call"},  // 31
    {u"О программе", u"About"},  // 32
    {u"Копировать как таблицу", u"Copy as table"},  // 33
    {u"Копировать как картинку", u"Copy as image"},  // 34
    {u"Копировать таблицу", u"Copy table"},  // 35
    {u"Копировать выделенное", u"Copy selected"},  // 36
    {u"Удалить результаты", u"Delete results"},  // 37
    {u"Материалы", u"Materials"},  // 38
    {u"Объекты", u"Objects"},  // 39
    {u"Записать в прибор", u"Write to device"},  // 40
    {u"Восстановить заводские", u"Restore factory"},  // 41
    {contact::Phones, contact::Phones},  // 42
    {contact::EMailGeneral, contact::EMailGeneral},  // 43
    {u"Написать письмо", u"Write e-mail"},  // 44
    {contact::EMailService, contact::EMailService},  // 45
    {contact::EMailSupport, contact::EMailSupport},  // 46
    {u"тел./факс.:", u"phone/fax:"},  // 47
    {u"Общие вопросы:", u"General questions:"},  // 48
    {u"(многоканальный)", u"(multi-line)"},  // 49
    {u"Сервис:", u"Service:"},  // 50
    {u"Сайт:", u"Website:"},  // 51
    {u"Техподдержка:", u"Technical Support:"},  // 52
    {contact::WebSite, contact::WebSite},  // 53
    {contact::WebHintRu, contact::WebHintEn},  // 54
    {contact::NoticeRu, contact::NoticeEn},  // 55
    {u"Версия:", u"Version:"},  // 56
    {u"OK", u"OK"},  // 57
    {u"Отчет по выделенному", u"Selected report"},  // 58
    {u"Печать...", u"Print..."},  // 59
    {u"Напечатать отчёт", u"Print report"},  // 60
    {u"Печатать комментарии", u"Print comments"},  // 61
    {u"Снимок экрана", u"Screenshot"},  // 62
    {u"Копировать в буфер обмена", u"Copy to clipboard"},  // 63
    {u"Остановить", u"Pause"},  // 64
    {u"Счётчик", u"Counter"},  // 65
    {u"Автоматически увеличивать счетчик в имени файла", u"Automatically increment counter in file name"},  // 66
    {u"Редактирование имен каналов", u"Edit channel names"},  // 67
    {u"Верхняя граница допустимой температуры", u"Upper temperature limit"},  // 68
    {u"Нижняя граница допустимой температуры", u"Lower temperature limit"},  // 69
    {u"Статус процесса", u"Process status"},  // 70
    {u"Таблица", u"Table"},  // 71
    {u"Один график", u"Single chart"},  // 72
    {u"Два графика", u"Two charts"},  // 73
    {u"Четыре графика", u"Four charts"},  // 74
    {u"Шесть графиков", u"Six charts"},  // 75
    {u"Настроить график", u"Adjust chart"},  // 76
    {u"Добавить представление", u"Add view"},  // 77
    {u"Переименовать представление", u"Rename view"},  // 78
    {u"Удалить представление", u"Delete view"},  // 79
    {u"Редактирование коэффициентов", u"Editing \u0441oefficients"},  // 80
    {u"Применить", u"Apply"},  // 81
    {u"Очистить", u"Clear"},  // 82
    {u"Видимых отсчетов на странице:", u"Visible counts per page:"},  // 83
    {u"Имена каналов", u"Channel names"},  // 84
}};
// clang-format on

// Texts of this program's own windows beyond the designed table, looked up
// after it, so they never take the place of a designed row.
inline constexpr std::array<TTransRow, 25> AddedTranslationRows{{
    {u"Правка", u"Edit"},
    {u"Отменить удаление", u"Undo delete"},
    {u"Восстановить из копии...", u"Restore from backup..."},
    // The result filter, the chart window and the export.
    {u"Анализ", u"Analysis"},
    {u"График", u"Chart"},
    {u"Экспорт...", u"Export..."},
    {u"Материал:", u"Material:"},
    {u"Датчик:", u"Sensor:"},
    {u"Даты с", u"Dates from"},
    {u"по", u"to"},
    {u"Сбросить фильтр", u"Clear filter"},
    {u"Сбросить масштаб", u"Reset zoom"},
    {u"Сохранить PNG...", u"Save PNG..."},
    {u"Сохранить SVG...", u"Save SVG..."},
    {u"Статистика", u"Statistics"},
    {u"Копировать", u"Copy"},
    // Drying goals.
    {u"Цели сушки...", u"Drying goals..."},
    {u"Вне цели", u"Outside the goal"},
    // The results library in the main window.
    {u"Импорт в библиотеку...", u"Import into library..."},
    {u"Назначить объект и точку...", u"Assign to site and point..."},
    {u"Объект и точка в таблице", u"Site and point in the table"},
    {u"Объект:", u"Site:"},
    {u"Считывать при подключении", u"Download on connect"},
    // The results library.
    {u"Библиотека...", u"Library..."},
    {u"Журнал сушки...", u"Drying log..."},
}};

// Receives the message about a text without a twin: a modal information box
// in the program, a recorder in tests. An empty sink drops the message.
using TTranslateSink = std::function<void(std::u16string_view message)>;

// The language code handed to the translators: "RU" makes Russian the target,
// every other code makes English the target.
inline constexpr std::u16string_view kLangCodeRu = u"RU";
inline constexpr std::u16string_view kLangCodeEn = u"EN";
// "RU" for 0 (ruRU), "EN" for any other language value.
std::u16string_view LangCode(int32_t lang);

// "No translate for:", a carriage return (no line feed) and the text.
std::u16string NoTranslateMessage(std::u16string_view text);

// The twin of text in the target language of langCode. An empty text comes
// back at once, unreported. A non-empty text without a twin is reported
// through report and comes back unchanged.
std::u16string TranslateText(std::u16string_view text, std::u16string_view langCode, const TTranslateSink& report);

}  // namespace tarn2

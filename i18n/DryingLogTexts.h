/*
 * Holds the fixed Russian and English texts of the library search window, its lists of meters,
 * sites and downloads, and the drying log window with its printed report. Each entry is a
 * TTextPair, and its operator[] returns the half for the language asked for. The arrays are read
 * by position, in the order their comments give, so reordering an array changes which label each
 * slot shows. Entries ending in ": " or a space are prefixes for a value joined after them, and %1
 * and %2 are placeholders left in the text for the caller to fill.
 */
#pragma once
// Texts of the Library window, the drying log window and the drying log
// report, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {

// The Library window.
inline constexpr TTextPair LibraryTitle{u"Библиотека", u"Library"};
inline constexpr TTextPair LibraryMeters{u"Приборы", u"Meters"};
inline constexpr TTextPair LibrarySites{u"Объекты", u"Sites"};
inline constexpr TTextPair LibraryDownloads{u"Загрузки", u"Downloads"};
inline constexpr TTextPair LibrarySearchBy{u"Поиск", u"Search"};
// Meter, site, point, material, from, to, comment.
inline constexpr TTextPair LibraryFields[7] = {{u"Прибор:", u"Meter:"},
                                               {u"Объект:", u"Site:"},
                                               {u"Точка:", u"Point:"},
                                               {u"Материал:", u"Material:"},
                                               {u"С:", u"From:"},
                                               {u"По:", u"To:"},
                                               {u"Комментарий:", u"Comment:"}};
inline constexpr TTextPair LibraryAny{u"(любой)", u"(any)"};
// The English text is "Search", the same as LibrarySearchBy's; only the Russian tells the two
// apart.
inline constexpr TTextPair LibraryFind{u"Найти", u"Search"};
inline constexpr TTextPair LibraryCancel{u"Отмена", u"Cancel"};
inline constexpr TTextPair LibraryOpenInTable{u"Открыть в таблице", u"Open in table"};
inline constexpr TTextPair LibraryDryingLog{u"Журнал сушки...", u"Drying log..."};
inline constexpr TTextPair LibrarySearching{u"Идет поиск...", u"Searching..."};
// Ends in a space so that a count can follow it directly.
inline constexpr TTextPair LibraryFound{u"Найдено: ", u"Found: "};
// Rows read of those the search covers.
inline constexpr TTextPair LibrarySearchProgress{u"Идет поиск: прочитано %1 из %2", u"Searching: %1 of %2 read"};
// A prefix: what follows the ": " is joined on at run time.
inline constexpr TTextPair LibraryHandedOver{u"Найденные результаты открыты в таблице: ",
                                             u"The found results are open in the table: "};
inline constexpr TTextPair LibrarySearchCancelled{u"Поиск отменен.", u"The search was cancelled."};
inline constexpr TTextPair LibraryNone{u"Библиотека не задана.", u"No library is set."};
// A011-style serials follow the form shown here, matching the meter's title as ModelName's comment
// puts it ("ТАРН-2 № A005").
inline constexpr TTextPair LibraryBadSerial{u"Номер прибора записывается как в заголовке (A005): ",
                                            u"A meter's serial is written as the title writes it (A005): "};
// The quoted "From" and "To" are LibraryFields[4] and [5] without their colons, so the message
// names the same fields the window shows.
inline constexpr TTextPair LibraryFromAfterTo{u"Дата \"С\" позже даты \"По\".", u"The \"From\" date is after the \"To\" date."};
inline constexpr TTextPair LibraryNothingFound{u"Нет найденных результатов.", u"No results were found."};
// Columns of the found results: meter, date, time, material, value, site, point, comment.
inline constexpr TTextPair LibraryColumns[8] = {{u"Прибор", u"Meter"},     {u"Дата", u"Date"},
                                                {u"Время", u"Time"},       {u"Материал", u"Material"},
                                                {u"Значение", u"Value"},   {u"Объект", u"Site"},
                                                {u"Точка", u"Point"},      {u"Комментарий", u"Comment"}};
// Meters: serial, model, last seen, results; downloads: when, meter, new, known.
inline constexpr TTextPair LibraryMeterColumns[4] = {
    {u"Прибор", u"Meter"}, {u"Модель", u"Model"}, {u"Последний раз", u"Last seen"}, {u"Результатов", u"Results"}};
// Four columns in the order when, meter, new, known, as the comment above the meter columns gives.
inline constexpr TTextPair LibraryDownloadColumns[4] = {
    {u"Когда", u"When"}, {u"Прибор", u"Meter"}, {u"Новых", u"New"}, {u"Известных", u"Known"}};
// Three columns, read by position: site, number of points, number of results.
inline constexpr TTextPair LibrarySiteColumns[3] = {
    {u"Объект", u"Site"}, {u"Точек", u"Points"}, {u"Результатов", u"Results"}};
// The main window's title for results opened from the library.
inline constexpr TTextPair LibraryDocument{u"из библиотеки", u"from the library"};
inline constexpr TTextPair LibraryOpened{u"Открыто из библиотеки: ", u"Opened from the library: "};
// Begins in lower case in both languages, so it reads as the continuation of a sentence rather
// than a message of its own.
inline constexpr TTextPair LibraryTooMany{u"найдено больше результатов, чем вмещает память; уточните поиск.",
                                         u"more results were found than memory holds; narrow the search."};
inline constexpr TTextPair LibraryChooseSite{u"Выберите объект в списке объектов.", u"Choose a site in the list of sites."};

// The drying log window and report.
inline constexpr TTextPair LogTitle{u"Журнал сушки", u"Drying log"};
inline constexpr TTextPair LogPrint{u"Печать...", u"Print..."};
// The same text in both languages.
inline constexpr TTextPair LogPdf{u"PDF...", u"PDF..."};
// A file dialog filter: a description followed by the matching pattern in brackets.
inline constexpr TTextPair LogPdfFilter{u"Документ PDF (*.pdf)", u"PDF document (*.pdf)"};
inline constexpr TTextPair LogSaved{u"Журнал сушки записан: ", u"The drying log was written: "};
inline constexpr TTextPair LogEmpty{u"У объекта нет точек с результатами.", u"The site has no points with results."};
inline constexpr TTextPair LogDay{u"День", u"Day"};
inline constexpr TTextPair LogMoisture{u"Влажность, %", u"Moisture, %"};
inline constexpr TTextPair LogDate{u"Дата", u"Date"};
// Lower case in both languages, so it reads as part of a longer line.
inline constexpr TTextPair LogNotReached{u"не достигнута", u"not reached"};
// The site's details: name, address, customer, notes.
inline constexpr TTextPair LogSiteFields[4] = {
    {u"Объект: ", u"Site: "}, {u"Адрес: ", u"Address: "}, {u"Заказчик: ", u"Customer: "}, {u"Примечания: ", u"Notes: "}};
// A prefix ending in ": ", with the time the report was made joined after it.
inline constexpr TTextPair LogMade{u"Составлен: ", u"Made: "};
inline constexpr TTextPair LogPage{u"Стр. ", u"Page "};
// Uses the same three marks, in the same order (within, below, above), as GoalMarks does for the
// table's humidity cells.
inline constexpr TTextPair LogLegend{u"Ячейка: среднее за день, в скобках число измерений; \u2713 в пределах цели, "
                                     u"\u25bc ниже, \u25b2 выше.",
                                     u"A cell: the day's mean, in brackets the number of readings; \u2713 within the goal, "
                                     u"\u25bc below, \u25b2 above."};

}  // namespace tarn2::msg

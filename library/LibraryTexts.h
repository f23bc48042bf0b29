/*
 * Holds the results library's messages as Russian and English pairs, indexed by TLang as the other
 * files do with text[lang]. Some are whole sentences whose %1, %2 and further placeholders are
 * filled in by callers. Others are fragments whose leading or trailing spaces and colons let them
 * be joined with paths, ids and counts.
 */
#pragma once
// The texts of the results library, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {
// NetworkLibraryWarning follows this with the path, ": " and the share warning.
inline constexpr TTextPair LibraryWord{u"Библиотека результатов: ", u"Results library: "};
inline constexpr TTextPair LibraryNotALibrary{u"это не библиотека результатов ТАРН-2; файл не изменен.",
                                              u"this is not a TARN-2 results library; the file was not changed."};
// %1 is the library's schema version and %2 the newest version this program knows.
inline constexpr TTextPair LibraryNewer{
    u"библиотека создана более новой версией программы (версия схемы %1, эта программа знает до %2); "
    u"файл не изменен. Обновите программу.",
    u"the library was made by a newer version of the program (schema version %1, this program knows up to %2); "
    u"the file was not changed. Update the program."};
inline constexpr TTextPair LibraryReadOnly{u"библиотека открыта только для чтения: поиск работает, изменения "
                                           u"не сохраняются (нет прав на запись в файл или папку).",
                                           u"the library is read-only: searching works, changes cannot be saved "
                                           u"(no permission to write the file or its folder)."};
inline constexpr TTextPair LibraryOldReadOnly{
    u"библиотека старой версии, а обновить ее нельзя: нет прав на запись.",
    u"the library is of an older version and cannot be upgraded: no permission to write it."};
inline constexpr TTextPair LibraryBusy{
    u"библиотека занята другой программой, которая в нее пишет; попробуйте еще раз позже.",
    u"another program is writing to the library; try again later."};
inline constexpr TTextPair LibraryMissing{u"библиотеки еще нет; ее создают загрузка с прибора и tarn2ctl library import.",
                                          u"there is no library yet; a download from a meter or tarn2ctl library "
                                          u"import makes it."};
// The trailing ": " leaves room for the engine's own detail.
inline constexpr TTextPair LibraryDamaged{u"файл библиотеки поврежден: ", u"the library file is damaged: "};
// The text ends with a space so that an id can follow it.
inline constexpr TTextPair LibraryUnknownResult{u"в библиотеке нет результата с номером ",
                                                u"the library holds no result with the id "};
inline constexpr TTextPair LibraryUnknownSite{u"в библиотеке нет объекта ", u"the library holds no site "};
inline constexpr TTextPair LibraryFailed{u"ошибка базы данных: ", u"database error: "};
// %1 is the new schema version, and the path of the kept file follows the trailing space.
inline constexpr TTextPair LibraryMigrated{u"Библиотека обновлена до версии схемы %1; прежний файл сохранен как ",
                                           u"The library was upgraded to schema version %1; the previous file is kept as "};
// The status of a download: "... 12 new to the library."
inline constexpr TTextPair LibraryNewCount{u"Новых в библиотеке: ", u"New to the library: "};
inline constexpr TTextPair LibraryNotSaved{u"Результаты не записаны в библиотеку: ",
                                           u"The results were not written to the library: "};
inline constexpr TTextPair LibraryImported{u"Загружено: ", u"Imported: "};
// This begins with a space so that it can follow a number.
inline constexpr TTextPair LibraryNew{u" новых, ", u" new, "};
inline constexpr TTextPair LibraryKnown{u" уже известных", u" already known"};
inline constexpr TTextPair LibraryCommentsChanged{u", изменено комментариев: ", u", comments changed: "};
inline constexpr TTextPair LibraryAssigned{u"Привязано результатов: ", u"Results assigned: "};
inline constexpr TTextPair LibraryProblems{u"найдено нарушений: ", u"problems found: "};
inline constexpr TTextPair LibraryCheckOk{u"Библиотека в порядке: ", u"The library is sound: "};
inline constexpr TTextPair LibraryBackupDone{u"Копия библиотеки записана: ", u"The library was copied to: "};
// What check finds.
inline constexpr TTextPair CheckCountMismatch{u"число результатов прибора %1 (%2) не равно числу новых в его загрузках (%3)",
                                              u"meter %1 holds %2 results but its downloads brought %3 new ones"};
// %1 is the id of the result.
inline constexpr TTextPair CheckCommentMismatch{u"комментарий результата %1 не совпадает с последним в его истории",
                                                u"the comment of result %1 differs from the last one in its history"};
inline constexpr TTextPair CheckStorage{u"хранилище: ", u"storage: "};
// The trailing ": " leaves room for the text that was refused.
inline constexpr TTextPair LibraryBadId{u"Номер результата должен быть целым числом от 1: ",
                                       u"A result id is a whole number from 1: "};
// The drying log.
inline constexpr TTextPair LogPoint{u"Точка", u"Point"};
// These are the labels of the drying log.
inline constexpr TTextPair LogReached{u"Цель достигнута", u"Goal reached"};
inline constexpr TTextPair LogGoal{u"Цель", u"Goal"};
}  // namespace tarn2::msg

#pragma once
// Every fixed text pair { Russian, English } that the programs build at run
// time: status messages, questions, table headers and names, the statistics
// line of a load, the texts of port failures and of tarn2ctl. Window texts
// that are designed in Russian and switched by the translation table are not
// here (see trans.h).
#include <string>

#include "base/Errors.h"
#include "i18n/Lang.h"

namespace tarn2 {

struct TTextPair {
  const char16_t* ru;
  const char16_t* en;
  const char16_t* operator[](TLang lang) const { return LangIndex(lang) ? en : ru; }
};

namespace msg {
inline constexpr TTextPair Ready{u"Готов.", u"Ready."};
inline constexpr TTextPair DeviceNotSelected{u"Прибор не выбран", u"Device not selected"};
inline constexpr TTextPair ArchiveReading{u"Идет чтение архива...", u"Archive is being read..."};
inline constexpr TTextPair ArchiveReaded{u"Архив прочитан: ", u"Archive readed: "};
inline constexpr TTextPair FileOpened{u"Файл открыт: ", u"File opened: "};
inline constexpr TTextPair Duplicate{u" повторяющихся, ", u" duplicate, "};
inline constexpr TTextPair Unique{u" уникальных, ", u" unique, "};
inline constexpr TTextPair NewResults{u" новых результатов.", u" new results."};
inline constexpr TTextPair NamesWritten{u"Имена материалов записаны успешно", u"Material names writed successfully"};
inline constexpr TTextPair ClockSynced{u"Часы синхронизованы успешно", u"Clock synced successfully"};
inline constexpr TTextPair ResultsRemoved{u"Выбранные результаты удалены", u"Selected results removed"};
inline constexpr TTextPair ResultsCopied{u"Результаты скопированы", u"Results copied"};
inline constexpr TTextPair FileSaved{u"Файл сохранен", u"File saved"};
inline constexpr TTextPair NothingToSave{u"Нечего сохранять", u"Nothing to save"};
inline constexpr TTextPair OverwriteQuestion{u"Выбранный файл существует. Перезаписать?",
                                             u"The selected file exists. Overwrite?"};
inline constexpr TTextPair FileUnreadable{u"Файл не читается или испорчен: ", u"The file is unreadable or corrupted:"};
inline constexpr TTextPair MergeQuestion{u"Объединить результаты из файлов/приборов?",
                                         u"Merge results from files/devices?"};
inline constexpr TTextPair PortBusy{u"Не удалось подключиться - порт занят", u"Failed to connect - port busy"};
inline constexpr TTextPair DeviceDisconnected{u"Прибор отключен", u"Device disconnected"};
inline constexpr TTextPair DeviceNotResponding{u"Прибор не отвечает", u"Device not responding"};
inline constexpr TTextPair LanguageChanged{u"Язык изменен - Русский", u"Language changed - English"};
// Unsaved comments or deletions are about to go.
inline constexpr TTextPair SaveChangesQuestion{u"Сохранить изменения?", u"Save changes?"};
inline constexpr TTextPair ResultsDeleted{u"Удалено результатов: ", u"Results deleted: "};
inline constexpr TTextPair ResultsRestored{u"Восстановлено результатов: ", u"Results restored: "};
// The progress of a download: "120 из 500", and the button that stops it.
inline constexpr TTextPair CountOf{u" из ", u" of "};
inline constexpr TTextPair CancelReading{u"Прервать", u"Cancel"};
// A download that ended before the meter's archive did: "... 120 из 500 результатов."
inline constexpr TTextPair ReadingCancelled{u"Чтение прервано, архив прочитан не полностью: ",
                                            u"Reading cancelled, the archive is incomplete: "};
inline constexpr TTextPair DisconnectedIncomplete{u"Прибор отключен, архив прочитан не полностью: ",
                                                  u"Device disconnected, the archive is incomplete: "};
inline constexpr TTextPair ResultsWord{u" результатов.", u" results."};
// The two kinds of results: the table's tabs.
inline constexpr TTextPair KindNames[] = {{u"Влажность", u"Humidity"}, {u"Градуировка", u"Graduation"}};
// Why a port cannot be opened, beyond "port busy".
inline constexpr TTextPair PortNotFound{u"Порт не найден: ", u"Port not found: "};
inline constexpr TTextPair PortDenied{u"Нет прав на порт ", u"No permission to open the port "};
inline constexpr TTextPair PortDeniedFix{u". Добавьте пользователя в группу \"", u". Add your user to the group \""};
inline constexpr TTextPair PortDeniedFixEnd{u"\" и войдите в систему заново.", u"\" and log in again."};

// The meter's model in its title: "ТАРН-2 № A005".
inline constexpr TTextPair ModelName{u"ТАРН-2", u"TARN-2"};
// Headers of the result table by kind and column; graduation has six.
inline constexpr int kResultColumns[2] = {7, 6};
inline constexpr TTextPair ResultHeaders[2][7] = {
    {{u"Дата", u"Date"},
     {u"Время", u"Time"},
     {u"№", u"№"},
     {u"Материал", u"Material"},
     {u"Влажность, %", u"Humidity, %"},
     {u"Датчик", u"Sensor"},
     {u"Измерений", u"Count"}},
    {{u"Дата", u"Date"},
     {u"Время", u"Time"},
     {u"№", u"№"},
     {u"dT, мкс", u"dT, us"},
     {u"Датчик", u"Sensor"},
     {u"Измерений", u"Count"},
     {u"", u""}},
};
// Sensor codes 0..3.
inline constexpr TTextPair SensorNames[4] = {
    {u"Зондовый", u"Sonde"},
    {u"Планарный", u"Planar"},
    {u"Объемный", u"Volumetric"},
    {u"Встроенный", u"Built-in"},
};
// The name column of the names and coefficient tables.
inline constexpr TTextPair NameColumn{u"Название", u"Name"};
// Default names of the user's materials: "Материал-7".
inline constexpr TTextPair MaterialPrefix{u"Материал-", u"Material-"};

// tarn2ctl's own texts.
inline constexpr TTextPair FileExists{u"Файл существует (замена: --force): ",
                                      u"The file exists (use --force to replace it): "};
inline constexpr TTextPair OutputIsInput{u"Файл результата совпадает с исходным: ",
                                         u"The output is one of the input files: "};
inline constexpr TTextPair CannotWrite{u"Не удалось записать файл: ", u"Cannot write the file: "};
inline constexpr TTextPair NoMeters{u"Приборы не найдены", u"No meters found"};
inline constexpr TTextPair DownloadCutShort{
    u"Прибор передал больше результатов, чем может хранить: загрузка прервана, сохранено полученное.",
    u"The meter sent more results than it can hold: the download was cut short, what arrived is kept."};
// --verbose: what the line dropped, as LineStatsText puts it together.
inline constexpr TTextPair LineSkipped{u"Линия: пропущено байт: ", u"Line: bytes skipped: "};
inline constexpr TTextPair LineAbandoned{u", брошено кадров: ", u", frames abandoned: "};
inline constexpr TTextPair LineRefused{u", отвергнуто ответов: ", u", replies refused: "};

// The About window and the port permission fix beyond the group.
// The version line: version, separator, build date.
inline constexpr TTextPair VersionSeparator{u" от ", u", "};
inline constexpr TTextPair PortDeniedUdev{
    u" Или установите правило udev программы (70-tarn2.rules): оно открывает порт вошедшему пользователю.",
    u" Or install the program's udev rule (70-tarn2.rules): it gives the logged-in user the port."};
}  // namespace msg

// "Line: bytes skipped: 3, frames abandoned: 1, replies refused: 0".
std::u16string LineStatsText(uint64_t skipped, uint64_t abandoned, uint64_t refused, TLang lang);

// What the user reads when a port fails: absent, not permitted (naming the
// group that owns it and the fix), held by another program, or gone.
std::u16string PortErrorText(const TPortError& error, TLang lang);

// "<prefix>2 duplicate, 10 unique, 3 new results." with numbers in decimal.
std::u16string StatLine(const TTextPair& prefix, int32_t duplicates, int32_t unique, int32_t fresh, TLang lang);

}  // namespace tarn2

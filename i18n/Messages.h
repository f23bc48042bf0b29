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
// After "port busy": how to find the program that holds the port.
inline constexpr TTextPair PortBusyWho{u". Какая программа его заняла, покажет fuser -v ",
                                       u". To see which program holds it: fuser -v "};
inline constexpr TTextPair PortBusyOr{u" или lsof ", u" or lsof "};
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
// The printed report's fixed texts.
inline constexpr TTextPair ReportTitle{u"Измеренные значения влажности", u"Measured humidity values"};
inline constexpr TTextPair ReportDate{u"отчет создан", u"report created on"};
inline constexpr TTextPair ReportComment{u"Комментарий", u"Comment"};
inline constexpr TTextPair NothingToPrint{u"Нечего печатать", u"Nothing to print"};
inline constexpr TTextPair ReportBlockQuestion{
    u"Сформировать отчет по выделенному блоку? (\"Нет\" - по всему архиву)",
    u"Generate a report on the selected block? (\"No\" - for the entire archive)"};
// F1 or a link of the About window found no program to open it.
inline constexpr TTextPair NoBrowserForManual{u"Не удалось запустить браузер. Руководство пользователя: ",
                                              u"No browser could be started. The user manual is at: "};
inline constexpr TTextPair NoProgramForLink{u"Не удалось запустить программу для ссылки: ",
                                            u"No program could be started for the link: "};
// The report preview's own texts.
inline constexpr TTextPair PreviewCaption{u"Предварительный просмотр", u"Preview"};
inline constexpr TTextPair PreviewPrint{u"Печать...", u"Print..."};
inline constexpr TTextPair PreviewPageSetup{u"Параметры страницы...", u"Page setup..."};
inline constexpr TTextPair PreviewExport{u"Экспорт", u"Export"};
inline constexpr TTextPair PreviewExportFormats[] = {
    {u"Документ PDF", u"PDF document"}, {u"Рисунки BMP", u"BMP images"},  {u"Рисунки JPEG", u"JPEG images"},
    {u"Рисунки GIF", u"GIF images"},    {u"Страница HTML", u"HTML page"}, {u"Текстовый файл", u"Text file"}};
inline constexpr TTextPair PreviewZoomIn{u"Увеличить", u"Zoom in"};
inline constexpr TTextPair PreviewZoomOut{u"Уменьшить", u"Zoom out"};
inline constexpr TTextPair PreviewWholePage{u"Страница целиком", u"Whole page"};
inline constexpr TTextPair PreviewPageWidth{u"По ширине страницы", u"Page width"};
inline constexpr TTextPair PreviewFirst{u"Первая страница", u"First page"};
inline constexpr TTextPair PreviewPrior{u"Предыдущая страница", u"Previous page"};
inline constexpr TTextPair PreviewNext{u"Следующая страница", u"Next page"};
inline constexpr TTextPair PreviewLast{u"Последняя страница", u"Last page"};
inline constexpr TTextPair PreviewPageOf{u" из ", u" of "};
inline constexpr TTextPair PreviewFind{u"Найти", u"Find"};
inline constexpr TTextPair PreviewNotFound{u"Текст не найден: ", u"Text not found: "};
inline constexpr TTextPair PreviewClose{u"Закрыть", u"Close"};
inline constexpr TTextPair PreviewExporting{u"Экспорт страниц...", u"Exporting pages..."};
inline constexpr TTextPair PreviewCancel{u"Прервать", u"Cancel"};
inline constexpr TTextPair PreviewExportFailed{u"Не удалось записать отчет: ", u"Cannot write the report: "};
// The two kinds of results: the table's tabs.
inline constexpr TTextPair KindNames[] = {{u"Влажность", u"Humidity"}, {u"Градуировка", u"Graduation"}};
// A port of the meter's kind that gave no identity when probed.
inline constexpr TTextPair PortSilent{u"Порт ", u"Port "};
inline constexpr TTextPair PortSilentEnd{u" не ответил как прибор ТАРН-2", u" did not answer as a TARN-2 meter"};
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

// The window told to end by a signal (on stderr).
inline constexpr TTextPair EndingOnSignal{u"завершение по сигналу ", u"ending on "};
inline constexpr TTextPair UnsavedKeptIn{u"несохраненные результаты записаны в файл ",
                                         u"unsaved results were written to "};
// tarn2ctl's own texts.
inline constexpr TTextPair ReportMoistureOnly{
    u"Отчет печатается только по результатам влажности; результаты градуировки покажет tarn2ctl show ФАЙЛ --kind 1",
    u"Reports are made of moisture results only; tarn2ctl show FILE --kind 1 lists graduation results"};
inline constexpr TTextPair FileExists{u"Файл существует (замена: --force): ",
                                      u"The file exists (use --force to replace it): "};
inline constexpr TTextPair OutputIsInput{u"Файл результата совпадает с исходным: ",
                                         u"The output is one of the input files: "};
inline constexpr TTextPair CannotWrite{u"Не удалось записать файл: ", u"Cannot write the file: "};
inline constexpr TTextPair NotARegularFile{u"это не обычный файл", u"not a regular file"};
inline constexpr TTextPair CannotStartReport{u"Не удалось запустить программу отчета: ",
                                             u"Cannot start the report program: "};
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
inline constexpr TTextPair PortFailed{u"Сбой порта ", u"Port "};
inline constexpr TTextPair PortFailedEnd{u"", u" failed"};
}  // namespace msg

// "Line: bytes skipped: 3, frames abandoned: 1, replies refused: 0".
std::u16string LineStatsText(uint64_t skipped, uint64_t abandoned, uint64_t refused, TLang lang);

// What the user reads when a port fails: absent, not permitted (naming the
// group that owns it and the fix), held by another program, or gone.
std::u16string PortErrorText(const TPortError& error, TLang lang);
// What the user reads when a port that was taken fails later (while open,
// or while it was being set up): gone, absent, or the system's words.
std::u16string PortLostText(const TPortError& error, TLang lang);

// Why a file could not be read or written, from the kind: the reason under
// a message that names the file.
std::u16string FileErrorText(const TError& error, TLang lang);
// The file or folder and the reason, one under the other.
std::u16string WhereAndWhy(const TError& error, TLang lang);
namespace msg {
inline constexpr TTextPair FileNotFound{u"Файл не найден.", u"The file does not exist."};
inline constexpr TTextPair FileDenied{u"Нет прав на доступ к файлу.", u"Access to the file is not permitted."};
inline constexpr TTextPair FileBusy{u"Файл занят другой программой.", u"Another program holds the file."};
inline constexpr TTextPair NotAFile{u"Это папка или устройство, а не файл.",
                                    u"This is a folder or a device, not a file."};
inline constexpr TTextPair NotAFolder{u"В пути файл стоит там, где должна быть папка.",
                                      u"A file stands in the path where a folder belongs."};
inline constexpr TTextPair FileTruncated{u"Файл обрывается раньше, чем кончаются его записи.",
                                         u"The file ends before its records do."};
inline constexpr TTextPair FileDamaged{u"Файл не является архивом TARN-2.", u"The file is not a TARN-2 archive."};
inline constexpr TTextPair FileTooLarge{u"Файл слишком велик для памяти компьютера.",
                                        u"The file is too large for this computer's memory."};
inline constexpr TTextPair FileIoError{u"Ошибка чтения или записи: ", u"Read or write error: "};
// Archive files: one without a byte, and one longer than its records.
inline constexpr TTextPair FileEmpty{u"Файл пуст: в нём нет ни одного байта.",
                                     u"The file is empty: it holds no bytes."};
inline constexpr TTextPair FileOverlong{u"Файл повреждён: после его последней записи есть лишние данные.",
                                        u"The file is damaged: more data follow its last record."};
}  // namespace msg

// "<prefix>2 duplicate, 10 unique, 3 new results." with numbers in decimal.
std::u16string StatLine(const TTextPair& prefix, int32_t duplicates, int32_t unique, int32_t fresh, TLang lang);
// " Comments joined: N." after a StatLine, empty when none were.
std::u16string JoinedCommentsText(int32_t joined, TLang lang);

// --- The calibration editors: backups, write checks, restore.
namespace msg {
// The material groups of the coefficient tables: the editor's side tabs.
inline constexpr TTextPair GroupNames[5] = {
    {u"Древесина", u"Wood"}, {u"Бетон", u"Concrete"}, {u"Кирпич", u"Bricks"}, {u"Сыпучие", u"Bulk"}, {u"Новые", u"New"},
};
inline constexpr TTextPair SaveSettingQuestion{u"Сохранить настройку?", u"Save setting?"};
inline constexpr TTextPair WriteChangesQuestion{u"Записать изменения в прибор?", u"Write changes to device?"};
inline constexpr TTextPair CoeffsWritten{u"Коэффициенты записаны успешно", u"Coefficients written successfully"};
// A write whose read-back differs: the message, the differences, the backup.
inline constexpr TTextPair WriteCheckFailed{u"Проверка записи не пройдена: прибор хранит не то, что было записано.",
                                            u"The write check failed: the meter holds other values than were written."};
inline constexpr TTextPair BackupKeptIn{u"Прежние значения сохранены в копии: ",
                                        u"The former values are kept in the backup: "};
// A coefficient write cut off between its groups.
inline constexpr TTextPair CoeffsWriteInterrupted{
    u"Запись коэффициентов прервана: прибор может теперь хранить частично записанную калибровку.",
    u"The coefficient write was interrupted: the meter may now hold a partly written calibration."};
inline constexpr TTextPair RestoreWithTool{u"Восстановление прежних значений: tarn2ctl coeffs --port ",
                                           u"To restore the former values: tarn2ctl coeffs --port "};
inline constexpr TTextPair RestoreWithToolFile{u" --restore ", u" --restore "};
inline constexpr TTextPair RestoreInEditor{
    u"Восстановить прежние значения: подключите прибор, откройте редактор коэффициентов, \"Восстановить из копии...\" "
    u"и "
    u"запишите; или командой tarn2ctl coeffs --port ПОРТ --restore ",
    u"To restore the former values: connect the meter, open the coefficient editor, \"Restore from backup...\" and "
    u"write; or run tarn2ctl coeffs --port PORT --restore "};
inline constexpr TTextPair BackupFailed{u"Не удалось сохранить копию прежних значений, в прибор ничего не записано.",
                                        u"The former values could not be backed up; nothing was written to the meter."};
// Clear with the built-in factory table: "... для 62 из 180 блоков ...".
inline constexpr TTextPair FactoryKnown{u"Заводские значения известны программе для ",
                                        u"Factory values are known to the program for "};
inline constexpr TTextPair FactoryKnownEnd{
    u" из 180 блоков коэффициентов (материал и датчик) и взяты для них; остальные сохраняют значения прибора.",
    u" of 180 coefficient blocks (material and sensor) and were taken for them; the others keep the meter's values."};
// The meter went away while an editor was open.
inline constexpr TTextPair EditorMeterGone{
    u"Прибор отключен: изменения в прибор не записаны. Окно открыто только для просмотра.",
    u"The meter was disconnected: the changes were not written to it. The window is open for viewing only."};
// A coefficient table of a sensor that the group's materials do not use: "... «Древесина» ...".
inline constexpr TTextPair TableReadOnly{u"Датчик не используется для группы \u00AB",
                                         u"The sensor is not used for the group \""};
inline constexpr TTextPair TableReadOnlyEnd{u"\u00BB: таблица только для просмотра.",
                                            u"\": the table is for viewing only."};
// A coefficient cell that is no number: "«abc» - не число" / "'abc' is not a valid floating point value".
inline constexpr TTextPair NotAFloat{u"«", u"'"};
inline constexpr TTextPair NotAFloatEnd{u"» - не число с плавающей точкой", u"' is not a valid floating point value"};
// Restore from a backup.
inline constexpr TTextPair RestoreTitle{u"Восстановить из копии", u"Restore from backup"};
inline constexpr TTextPair RestoreFilter{u"Копия TARN-2 (*.tarn2cal)", u"TARN-2 backup (*.tarn2cal)"};
inline constexpr TTextPair BackupHoldsNames{u"В файле копия имен материалов, а не коэффициентов: ",
                                            u"The file holds a backup of material names, not of coefficients: "};
inline constexpr TTextPair BackupHoldsCoeffs{u"В файле копия коэффициентов, а не имен материалов: ",
                                             u"The file holds a backup of coefficients, not of material names: "};
inline constexpr TTextPair OtherMeterBackup{u"Копия сделана с другого прибора: ",
                                            u"The backup was taken from another meter: "};
inline constexpr TTextPair OtherMeterBackupEnd{u". Загрузить ее значения?", u". Load its values?"};
inline constexpr TTextPair BackupLoaded{u"Загружены значения копии от ", u"Loaded the values of the backup of "};
inline constexpr TTextPair BackupLoadedEnd{u". В прибор они попадут только после записи.",
                                           u". They reach the meter only when written."};
// Lines of the differences.
inline constexpr TTextPair NameWord{u"Имя ", u"Name "};
inline constexpr TTextPair MaterialWord{u"материал ", u"material "};
inline constexpr TTextPair MaterialCount{u"число материалов", u"material count"};
inline constexpr TTextPair WrittenWord{u": записано ", u": written "};
inline constexpr TTextPair ReadWord{u", прочитано ", u", read "};
// tarn2ctl.
inline constexpr TTextPair NothingToBackUp{u"Значения прибора ещё не прочитаны.",
                                           u"The meter's values have not been read yet."};
inline constexpr TTextPair BackupWritten{u"Копия прежних значений: ", u"Backup of the former values: "};
inline constexpr TTextPair WrittenAndChecked{u"Записано и проверено чтением.", u"Written and checked by reading back."};
inline constexpr TTextPair NoBackups{u"Копий нет в папке ", u"No backups in "};
inline constexpr TTextPair OtherMeterRefused{u"Копия сделана с другого прибора (запись: --force): ",
                                             u"The backup was taken from another meter (use --force to write it): "};
// tarn2ctl's coefficient CSV and names file.
inline constexpr TTextPair CsvLine{u"Строка ", u"Line "};
inline constexpr TTextPair CsvHeader{u": заголовок должен быть ", u": the header must be "};
inline constexpr TTextPair CsvFields{u": нужно 8 полей, а их ", u": 8 fields are needed, there are "};
inline constexpr TTextPair CsvIndex{u": у прибора нет такой группы, датчика или материала",
                                    u": the meter has no such group, sensor or material"};
inline constexpr TTextPair CsvNumber{u": не число: ", u": not a number: "};
inline constexpr TTextPair CsvTwice{u": эти группа, датчик и материал уже были в строке ",
                                    u": this group, sensor and material were given already on line "};
inline constexpr TTextPair CsvReadOnly{
    u": коэффициенты этой группы и датчика только для чтения, менять их нельзя",
    u": the coefficients of this group and sensor are read-only and cannot be changed"};
inline constexpr TTextPair NamesCount{u"В файле должно быть 20 имен, по одному в строке, а их ",
                                      u"The file must hold 20 names, one a line; it holds "};
inline constexpr TTextPair NameCut{u" длиннее 24 байт и будет обрезано до ",
                                   u" is longer than 24 bytes and is cut to "};
// What may not reach the meter.
inline constexpr TTextPair NotFinite{u": не конечное число: ", u": not a finite number: "};
inline constexpr TTextPair AtMostMaterials{u" (в группе не больше 20)", u" (a group holds at most 20)"};
inline constexpr TTextPair NotUtf8{u": не текст в UTF-8", u": not UTF-8 text"};
inline constexpr TTextPair NameHasNul{u": содержит символ NUL (U+0000)", u": holds a NUL character (U+0000)"};
inline constexpr TTextPair NameCharNotInCodePage{u": в кодовой странице прибора (Windows-1251) нет символа ",
                                                 u": the meter's code page (Windows-1251) has no character "};
inline constexpr TTextPair AndMore{u"... и еще ", u"... and "};
inline constexpr TTextPair AndMoreEnd{u"", u" more"};
inline constexpr TTextPair InputTooLarge{u"Файл слишком велик для таблицы прибора (больше 256 КБ): ",
                                         u"The file is too large for a meter's table (over 256 KB): "};
inline constexpr TTextPair CoeffsRefused{u"Коэффициенты не записаны:", u"The coefficients were not written:"};
inline constexpr TTextPair NamesRefused{u"Имена не записаны:", u"The names were not written:"};
// Exports to spreadsheets and tarn2ctl's filter options.
inline constexpr TTextPair DateTimeHeader{u"Дата и время", u"Date and time"};
inline constexpr TTextPair XlsxTooManyRows{u"Результатов больше, чем помещается на лист (1048575)",
                                           u"More results than a sheet holds (1048575)"};
inline constexpr TTextPair BadDate{u"Дата задается как ГГГГ-ММ-ДД: ", u"A date is given as YYYY-MM-DD: "};
inline constexpr TTextPair DatesReversed{u"Дата --from позже даты --to: ", u"The --from date is after the --to date: "};
// tarn2ctl download's progress line: "Downloading: 1200 of 65535 results (1%)".
inline constexpr TTextPair Downloading{u"Загрузка архива: ", u"Downloading: "};
inline constexpr TTextPair ProgressOf{u" из ", u" of "};
inline constexpr TTextPair ProgressResults{u" результатов", u" results"};
// A download that failed midway: where what arrived went, if anywhere; the
// file named never holds a part of a download.
inline constexpr TTextPair DownloadCutShortAlone{
    u"Прибор передал больше результатов, чем может хранить: загрузка прервана.",
    u"The meter sent more results than it can hold: the download was cut short."};
inline constexpr TTextPair NothingWritten{u"Ничего не записано (полученное сохранит --keep-partial).",
                                          u"Nothing was written (--keep-partial keeps what arrived)."};
inline constexpr TTextPair PartialSavedIn{u"Полученное сохранено в файл: ", u"What arrived is saved in: "};
inline constexpr TTextPair FileUnchanged{u"Файл не изменен: ", u"The file is unchanged: "};
// A file that cannot be read, in the form of one that cannot be written:
// the name after the message, the reason under it.
inline constexpr TTextPair CannotRead{u"Файл не читается или испорчен: ", u"The file is unreadable or corrupted: "};
// Duplicate removal and the calibration editors: what the user wrote is kept.
// After a StatLine: "... 0 new results. Comments joined: 1."
inline constexpr TTextPair CommentsJoined{u" Объединено комментариев: ", u" Comments joined: "};
inline constexpr TTextPair CellOutOfRange{u"» - вне диапазона чисел одинарной точности",
                                          u"' is out of the single precision range"};
inline constexpr TTextPair BadCellsHeading{u"Исправьте ячейки:", u"Correct the cells:"};
inline constexpr TTextPair EditsNotSavedCells{u"Изменения не сохранены, исправьте ячейки:",
                                              u"The changes were not saved; correct the cells:"};
inline constexpr TTextPair NameCutOff{u"Не вошло «", u"Left out '"};
inline constexpr TTextPair NameCutOffEnd{u"»: имя в приборе - не больше 24 байт его кодовой страницы (Windows-1251).",
                                         u"': a name in the meter holds at most 24 bytes of its code page (Windows-1251)."};
inline constexpr TTextPair NameCharsDropped{u"Не вставлены символы, которых нет в кодовой странице прибора (Windows-1251): ",
                                            u"Left out characters the meter's code page (Windows-1251) does not have: "};
inline constexpr TTextPair SaveEditsQuestion{
    u"Прибор отключен, изменения в него не записаны. Сохранить их в файл, чтобы записать позже?",
    u"The meter is disconnected and the changes were not written to it. Save them to a file to write them later?"};
inline constexpr TTextPair SaveEditsTitle{u"Сохранить изменения", u"Save the changes"};
inline constexpr TTextPair NamesFileFilter{u"Имена материалов (*.txt)", u"Material names (*.txt)"};
inline constexpr TTextPair CoeffsFileFilter{u"Коэффициенты (*.csv)", u"Coefficients (*.csv)"};
inline constexpr TTextPair EditsNotSaved{u"Изменения не сохранены: ", u"The changes were not saved: "};
inline constexpr TTextPair MeterBack{u"Прибор снова подключен: изменения можно записать.",
                                     u"The meter is connected again: the changes can be written."};
// The main window's file dialogs and the preview's plain text export.
inline constexpr TTextPair ArchiveFilter{u"Файл TARN-2 (*.tarn2)", u"TARN-2 File (*.tarn2)"};
inline constexpr TTextPair PreviewTextFilter{u"Текст (*.txt)", u"Text (*.txt)"};
// The meter whose results are shown, plugged back in and connected again.
inline constexpr TTextPair MeterConnectedAgain{u"Прибор снова подключен", u"Device connected again"};
}  // namespace msg

}  // namespace tarn2

#pragma once
// The fixed message pairs { Russian, English } that the program shows in
// its status bar and dialogs, and the statistics line of a load.
#include <string>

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
inline constexpr TTextPair MergeQuestion{u"Объединить результаты из файлов/приборов?", u"Merge results from files/devices?"};
inline constexpr TTextPair PortBusy{u"Не удалось подключиться - порт занят", u"Failed to connect - port busy"};
inline constexpr TTextPair DeviceDisconnected{u"Прибор отключен", u"Device disconnected"};
inline constexpr TTextPair DeviceNotResponding{u"Прибор не отвечает", u"Device not responding"};
// The two kinds of results: the table's tabs.
inline constexpr TTextPair KindNames[] = {{u"Влажность", u"Humidity"}, {u"Градуировка", u"Graduation"}};
// Why a port cannot be opened, beyond "port busy".
inline constexpr TTextPair PortNotFound{u"Порт не найден: ", u"Port not found: "};
inline constexpr TTextPair PortDenied{u"Нет прав на порт ", u"No permission to open the port "};
inline constexpr TTextPair PortDeniedFix{u". Добавьте пользователя в группу \"", u". Add your user to the group \""};
inline constexpr TTextPair PortDeniedFixEnd{u"\" и войдите в систему заново.", u"\" and log in again."};
}  // namespace msg

// "<prefix>2 duplicate, 10 unique, 3 new results." with numbers in decimal.
std::u16string StatLine(const TTextPair& prefix, int32_t duplicates, int32_t unique, int32_t fresh, TLang lang);

}  // namespace tarn2

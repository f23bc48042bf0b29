#pragma once
// The window's texts about the results library, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {
// "Импорт в библиотеку: файлов 2 из 3, новых 120, уже известных 4."
inline constexpr TTextPair ImportDone{u"Импорт в библиотеку: файлов ", u"Import into the library: files "};
inline constexpr TTextPair ImportCancelled{u"Импорт в библиотеку отменен: файлов ",
                                           u"Import into the library cancelled: files "};
inline constexpr TTextPair ImportOf{u" из ", u" of "};
inline constexpr TTextPair ImportNew{u", новых ", u", new "};
inline constexpr TTextPair ImportKnown{u", уже известных ", u", already known "};
inline constexpr TTextPair ImportFailed{u"Эти файлы не попали в библиотеку:",
                                        u"These files did not go into the library:"};
inline constexpr TTextPair ImportBusy{u"Дождитесь конца чтения из прибора или импорта.",
                                      u"Wait until the download or the import has ended."};
inline constexpr TTextPair ImportNoLibrary{u"Библиотека результатов не задана.", u"No results library is set."};
}  // namespace tarn2::msg

namespace tarn2::msg {
// Placing results at a site and point.
inline constexpr TTextPair PlaceTitle{u"Объект и точка", u"Site and point"};
inline constexpr TTextPair PlaceSite{u"Объект:", u"Site:"};
inline constexpr TTextPair PlacePoint{u"Точка:", u"Point:"};
inline constexpr TTextPair PlaceOk{u"Назначить", u"Assign"};
inline constexpr TTextPair PlaceCancel{u"Отмена", u"Cancel"};
inline constexpr TTextPair PlaceNoRows{u"Выделите результаты, которые нужно привязать.",
                                       u"Select the results to assign."};
// "Привязано результатов: 3 (Лесная, комн. 3)."
inline constexpr TTextPair PlaceDone{u"Привязано результатов: ", u"Results assigned: "};
inline constexpr TTextPair PlaceFailed{u"Результаты не привязаны: ", u"The results were not assigned: "};
}  // namespace tarn2::msg

namespace tarn2::msg {
// A meter read into the library as it is plugged in, after its title.
inline constexpr TTextPair OnConnectReading{u": чтение архива в библиотеку...",
                                            u": reading the archive into the library..."};
inline constexpr TTextPair OnConnectRead{u": прочитано результатов: ", u": results read: "};
inline constexpr TTextPair OnConnectFailed{u": чтение не завершено, в библиотеку ничего не записано.",
                                           u": the download did not end; nothing was written to the library."};
}  // namespace tarn2::msg

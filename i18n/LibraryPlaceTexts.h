/*
 * Holds the texts of the dialog that chooses where the results library lives, and of what its
 * connection test reports. The choices are a file in the data folder, another file picked through
 * a browse dialog, or a PostgreSQL server given by host, port, database, user and options. The
 * Probe texts describe what the test found: a current library, an older one to be upgraded, an
 * empty database, or no file yet. Each Probe text carries a %1 placeholder that is filled at run
 * time.
 */
#pragma once
// Texts of the library's place: the dialog of Parameters -> Library... and
// what its connection test finds, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {

inline constexpr TTextPair LibPlaceDialogTitle{u"Библиотека результатов", u"Results library"};
inline constexpr TTextPair LibPlaceDataFile{u"Файл в папке данных: ", u"The data folder's file: "};
inline constexpr TTextPair LibPlaceOtherFile{u"Другой файл:", u"Another file:"};
inline constexpr TTextPair LibPlaceBrowse{u"Обзор...", u"Browse..."};
inline constexpr TTextPair LibPlaceBrowseTitle{u"Файл библиотеки", u"Library file"};
// Two filters separated by ";;": library files first, then every file.
inline constexpr TTextPair LibPlaceBrowseFilter{u"Библиотека (*.sqlite);;Все файлы (*)",
                                             u"Library (*.sqlite);;All files (*)"};
inline constexpr TTextPair LibPlaceServer{u"Сервер PostgreSQL (общая библиотека):",
                                       u"A PostgreSQL server (a team's library):"};
inline constexpr TTextPair LibPlaceHost{u"Сервер:", u"Host:"};
inline constexpr TTextPair LibPlacePort{u"Порт:", u"Port:"};
inline constexpr TTextPair LibPlaceDatabase{u"База данных:", u"Database:"};
inline constexpr TTextPair LibPlaceUser{u"Пользователь:", u"User:"};
inline constexpr TTextPair LibPlaceOptions{u"Параметры подключения:", u"Connection options:"};
// The password note lists where the password comes from, and in what order: the password file or
// service file first, a single prompt per run otherwise.
inline constexpr TTextPair LibPlacePasswordNote{
    u"Пароль программа не хранит: его берут из файла паролей PostgreSQL (~/.pgpass) или файла служб; "
    u"иначе программа спросит его один раз за сеанс.",
    u"The program keeps no password: it comes from PostgreSQL's password file (~/.pgpass) or service file; "
    u"otherwise the program asks for it once per run."};
inline constexpr TTextPair LibPlaceTest{u"Проверить соединение", u"Test connection"};
inline constexpr TTextPair LibPlaceTesting{u"Соединение...", u"Connecting..."};
// Shown when the server choice has no database name.
inline constexpr TTextPair LibPlaceNeedDatabase{u"Укажите базу данных на сервере.", u"Name the database on the server."};
// Shown when a file choice has no path.
inline constexpr TTextPair LibPlaceNeedFile{u"Укажите файл библиотеки.", u"Name the library file."};
// $TARN2_LIBRARY names the library: the choice here waits until it is unset.
inline constexpr TTextPair LibPlaceVariable{
    u"Сейчас библиотеку задает переменная окружения TARN2_LIBRARY: %1. Выбор ниже сохранится и будет "
    u"действовать, когда переменная не задана.",
    u"The environment variable TARN2_LIBRARY names the library now: %1. The choice below is kept and takes "
    u"effect when the variable is not set."};
inline constexpr TTextPair LibPlacePasswordTitle{u"Пароль сервера", u"Server password"};
// The %1 sits on a line of its own, between the two "\n" breaks.
inline constexpr TTextPair LibPlacePasswordAsk{
    u"Сервер библиотеки просит пароль:\n%1\nПароль хранится только до выхода из программы.",
    u"The library's server asks for a password:\n%1\nThe password is kept only until the program ends."};
// The status bar after a change: "Библиотека: postgresql://..."
inline constexpr TTextPair LibPlaceOk{u"ОК", u"OK"};
inline constexpr TTextPair LibPlaceCancel{u"Отмена", u"Cancel"};
// A prefix, with the library's name joined after it.
inline constexpr TTextPair LibPlaceNow{u"Библиотека: ", u"Library: "};
inline constexpr TTextPair ProbeFoundLibrary{u"Соединение установлено: здесь библиотека результатов (%1).",
                                        u"Connected: this is a results library (%1)."};
// Tells the user that opening the library will upgrade it, not that the test did.
inline constexpr TTextPair ProbeOlder{
    u"Соединение установлено: здесь библиотека результатов прежней версии (%1); при первом открытии она будет "
    u"обновлена.",
    u"Connected: this is a results library of an earlier version (%1); it will be upgraded when first opened."};
// The empty database is used as it is: the library is made in it on first use.
inline constexpr TTextPair ProbeEmpty{
    u"Соединение установлено: база данных пуста (%1); библиотека будет создана в ней при первой записи.",
    u"Connected: the database is empty (%1); the library will be made in it on first use."};
inline constexpr TTextPair ProbeNoFile{u"Файла еще нет (%1); библиотека будет создана при первой записи.",
                                       u"There is no file yet (%1); the library will be made on first use."};

}  // namespace tarn2::msg

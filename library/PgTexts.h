/*
 * Fixed message pairs for each situation a library held on a server can meet: an address that will
 * not parse, a server out of reach, password trouble, a missing database or library, a lost
 * connection, a build without the server engine, and how to back up. Each pair is an inline
 * constexpr TTextPair of UTF-16 literals. Every file that includes the header therefore shares one
 * definition, and nothing is built at run time.
 */
#pragma once
// The texts of a library on a database server, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {
// Ends in a colon, so it leads in to the address text that is shown after it.
inline constexpr TTextPair ServerBadAddress{u"адрес сервера не разобран:",
                                            u"the server's address cannot be read:"};
inline constexpr TTextPair ServerUnreachable{
    u"сервер базы данных недоступен; остальные функции программы работают.",
    u"the database server cannot be reached; everything else in the program works."};
// Tells where the password belongs instead of offering to store it. ServerBadPassword covers the
// other case, where a password was given and refused.
inline constexpr TTextPair ServerNeedsPassword{
    u"сервер требует пароль. Программа паролей не хранит: запишите его в файл паролей PostgreSQL "
    u"(~/.pgpass) или в файл служб (pg_service.conf).",
    u"the server asks for a password. The program keeps no passwords: put it in PostgreSQL's password file "
    u"(~/.pgpass) or service file (pg_service.conf)."};
inline constexpr TTextPair ServerBadPassword{
    u"сервер не принял имя пользователя или пароль (проверьте файл паролей ~/.pgpass).",
    u"the server refused the user name or password (check the password file ~/.pgpass)."};
inline constexpr TTextPair ServerUnknownDatabase{
    u"на сервере нет такой базы данных; ее создает администратор сервера (createdb).",
    u"the server has no such database; the server's administrator creates it (createdb)."};
inline constexpr TTextPair ServerLost{
    u"связь с сервером прервалась; незавершенные изменения не записаны, повторите, когда сервер будет доступен.",
    u"the connection to the server was lost; changes in progress were not written; try again when the server "
    u"is back."};
inline constexpr TTextPair ServerNoLibrary{
    u"в этой базе данных еще нет библиотеки; ее создают загрузка с прибора и tarn2ctl library import.",
    u"this database holds no library yet; a download from a meter or tarn2ctl library import makes it."};
// Only for builds without the server engine, where a library must be a file.
inline constexpr TTextPair ServerNotBuilt{
    u"эта сборка программы собрана без PostgreSQL: библиотека на сервере недоступна, используйте файл "
    u"библиотеки.",
    u"this build of the program was built without PostgreSQL: a library on a server is not available; use a "
    u"library file."};
inline constexpr TTextPair ServerBackup{
    u"библиотеку на сервере сохраняют средствами сервера (pg_dump) или копируют в файл командой "
    u"tarn2ctl library copy --to FILE.",
    u"a library on a server is backed up with the server's own tools (pg_dump), or copied into a file with "
    u"tarn2ctl library copy --to FILE."};
}  // namespace tarn2::msg

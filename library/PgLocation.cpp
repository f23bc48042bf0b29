/*
 * Tells by the name's text alone whether a library lives on a server or in a file, then opens it
 * with the matching engine; no connection is tried to decide.
 */
#include <algorithm>
#include <array>

#include "library/PgConnection.h"

namespace tarn2 {

bool IsServerLibrary(std::string_view name) {
  for (std::string_view scheme : {"postgresql://", "postgres://"})
    if (name.substr(0, scheme.size()) == scheme) return true;
  // A connection string begins with one of libpq's keywords and '='; a
  // file's path that happens to look so is named with "./" before it.
  static constexpr std::array<std::string_view, 26> kKeywords = {
      "host",        "hostaddr",        "port",          "dbname",     "user",          "passfile",
      "service",     "sslmode",         "connect_timeout", "options",  "application_name", "client_encoding",
      "sslcert",     "sslkey",          "sslrootcert",   "sslcrl",     "sslpassword",   "gssencmode",
      "krbsrvname",  "target_session_attrs", "keepalives", "tcp_user_timeout", "requirepeer", "channel_binding",
      "password",    "sslcompression"};
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  // Only the text before the first '=' is tested, spaces trimmed around it: " host = x" is a
  // server's, "hostx=1" and "notes.db" are not.
  const size_t eq = name.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view key = name.substr(0, eq);
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return std::find(kKeywords.begin(), kKeywords.end(), key) != kKeywords.end();
}

std::unique_ptr<ISqlConnection> OpenLibraryDatabase(const std::string& name, TOpenMode mode) {
  if (IsServerLibrary(name)) return OpenPostgres(name, mode);
  // Any other name is a path, its bytes read as UTF-8.
  return OpenSqlite(std::filesystem::path(std::u8string(name.begin(), name.end())), mode);
}

}  // namespace tarn2

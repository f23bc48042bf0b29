#pragma once
// A library server's address as the window's fields give it, and the ways a
// connection string is shown or completed without the password ever being
// kept or repeated. Plain text work: builds without the server engine have
// it too.
#include <string>
#include <string_view>

namespace tarn2 {

struct TServerFields {
  std::string Host, Port, Database, User;
  std::string Options;  // more keyword=value pairs, given to the client library as they are
  bool operator==(const TServerFields&) const = default;
};

// "host='db.local' port='5432' dbname='tarn2' user='anna' sslmode=require":
// the fields quoted, empty ones left out, the options after them.
std::string ServerConnInfo(const TServerFields& fields);

// The connection string (keyword=value pairs or a postgresql:// address)
// with a password added; for this run only, never written anywhere.
std::string WithPassword(const std::string& conninfo, const std::string& password);

// The library's name as it may be shown: a server's password left out, a
// file's path as it is.
std::string ShownLibraryName(const std::string& name);

}  // namespace tarn2

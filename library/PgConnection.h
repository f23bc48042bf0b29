#pragma once
// The library on a PostgreSQL server, for a team: the same schema and the
// same statements as the file, through libpq. Builds without PostgreSQL
// have the declarations too and refuse a server with a clear message.
#include <memory>
#include <string>
#include <string_view>

#include "library/SqlConnection.h"
#include "library/SqliteConnection.h"

namespace tarn2 {

// Whether the name given for a library is a server's rather than a file's:
// a postgresql:// (or postgres://) address, or a libpq connection string of
// keyword=value pairs (host=..., dbname=..., service=NAME, ...).
bool IsServerLibrary(std::string_view name);

// Connects to the server; the tables go into the connection's first
// schema on its search path. Existing refuses a database without a library
// (NoLibrary); ReadOnly makes every transaction read-only. A password comes
// only from what libpq reads itself (the connection string, ~/.pgpass, the
// service file, PGPASSWORD): the program keeps none. Throws EServerError
// for what a user can act on, EInOutError otherwise.
std::unique_ptr<ISqlConnection> OpenPostgres(const std::string& conninfo, TOpenMode mode);

// A library by its name: a server's as above, else a file's.
std::unique_ptr<ISqlConnection> OpenLibraryDatabase(const std::string& name, TOpenMode mode);

}  // namespace tarn2

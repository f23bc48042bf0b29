// A build without the server engine: a library on a server is refused with
// a message that says so.
#include "library/PgConnection.h"
#include "library/PgError.h"

namespace tarn2 {

std::unique_ptr<ISqlConnection> OpenPostgres(const std::string& conninfo, TOpenMode) {
  (void)conninfo;  // never repeated: it may hold a password
  throw EServerError(TServerFault::NotBuilt, "PostgreSQL", {});
}

}  // namespace tarn2

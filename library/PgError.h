#pragma once
// Why a library on a database server could not be used: the server's own
// refusals that a user can act on, each with its text in the language.
// Built on every platform, also where the server engine is left out.
#include <string>

#include "base/Errors.h"
#include "i18n/Lang.h"

namespace tarn2 {

enum class TServerFault {
  BadAddress,       // not a connection string the client library takes
  Unreachable,      // no server answers there
  NeedsPassword,    // the server asks for a password that nobody gave
  BadPassword,      // the server refused the user or the password
  UnknownDatabase,  // the server has no database of that name
  Lost,             // the connection broke while working: the transaction is gone
  NoLibrary,        // a database without a library, opened only to read
  NotBuilt,         // this build has no server engine
  BackupOnServer,   // a file copy asked of a library on a server
};

class EServerError : public EInOutError {
 public:
  // serverText: the server's or client library's own words, may be empty.
  EServerError(TServerFault fault, const std::string& where, const std::string& serverText);
  TServerFault Fault;
};

// What went wrong, in the language, with the server's own words after it
// where they tell more.
std::u16string ServerErrorText(const EServerError& error, TLang lang);

}  // namespace tarn2

/*
 * Gives each server fault a general failure kind for the base error and turns a caught server
 * error into a message in the user's language. The constructor builds the technical message from
 * where and the server's text and keeps the fault alongside it. ServerErrorText picks the text
 * pair by fault and adds the server's words, flattened to one line; the faults for a missing
 * password, a missing library, a build without the engine and a backup on a server give their own
 * text alone.
 */
#include "library/PgError.h"

#include "base/Utf.h"
#include "library/PgTexts.h"

namespace tarn2 {
namespace {

// Both password faults count as permission denied, a missing database or library as not found;
// every other fault, Lost and Unreachable included, as an I/O error.
TFailure KindOf(TServerFault fault) {
  switch (fault) {
    case TServerFault::NeedsPassword:
    case TServerFault::BadPassword: return TFailure::PermissionDenied;
    case TServerFault::UnknownDatabase:
    case TServerFault::NoLibrary: return TFailure::NotFound;
    default: return TFailure::IoError;
  }
}

// The server's words on one line after ours.
std::u16string With(const TTextPair& text, TLang lang, std::string_view server) {
  std::string line;
  for (char c : server) {
    const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    // Runs of newlines, tabs and spaces become one space and leading ones are dropped: "FATAL:\n
    // role" gives "FATAL: role".
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // Server text that is empty or all blanks gives our words alone, with no trailing space.
  return line.empty() ? std::u16string(text[lang]) : std::u16string(text[lang]) + u" " + FromUtf8(line);
}

}  // namespace

EServerError::EServerError(TServerFault fault, const std::string& where, const std::string& serverText)
    : EInOutError(where + ": " + serverText, TError(KindOf(fault), where, serverText)), Fault(fault) {}

std::u16string ServerErrorText(const EServerError& error, TLang lang) {
  const std::string& server = error.Error.SystemText;
  switch (error.Fault) {
    case TServerFault::BadAddress: return With(msg::ServerBadAddress, lang, server);
    case TServerFault::Unreachable: return With(msg::ServerUnreachable, lang, server);
    case TServerFault::NeedsPassword: return msg::ServerNeedsPassword[lang];
    case TServerFault::BadPassword: return With(msg::ServerBadPassword, lang, server);
    case TServerFault::UnknownDatabase: return With(msg::ServerUnknownDatabase, lang, server);
    case TServerFault::Lost: return With(msg::ServerLost, lang, server);
    case TServerFault::NoLibrary: return msg::ServerNoLibrary[lang];
    case TServerFault::NotBuilt: return msg::ServerNotBuilt[lang];
    case TServerFault::BackupOnServer: return msg::ServerBackup[lang];
  }
  // Reached only for a value outside the listed faults; the server's words are all there is to
  // show.
  return FromUtf8(server);
}

}  // namespace tarn2

#pragma once
// Errors that end a command and reach the user in a message box, and the
// one value that says what went wrong with a file or a serial port. Texts
// are UTF-8.
#include <stdexcept>
#include <string>
#include <system_error>

namespace tarn2 {

// What went wrong with a file or a serial port, as the system saw it. The
// texts a user reads are chosen from the kind (FileErrorText, PortErrorText),
// never guessed again from the system's words.
enum class TFailure {
  NotFound,          // no such file or port, or it went away before it was opened
  PermissionDenied,  // the user may not open it
  Busy,              // another program holds it
  IoError,           // a read, write or set-up failed
  ClosedByDevice,    // the device vanished while the port was open
  NotAFile,          // a folder, a pipe or a device where a file belongs
  NotAFolder,        // a file where a folder of the path belongs
  Truncated,         // the file ends before what it announces
  Empty,             // the file has no bytes at all
  Overlong,          // the file goes on after the last of what it announces
  Damaged,           // the file holds what no file of its kind holds
  TooLarge,          // more than memory or the file's layout can take
  TooManyRows,       // more rows than a sheet of the file's format holds
};

struct TError {
  TError() = default;
  TError(TFailure kind, std::string where, std::string text, std::string group = {})
      : Kind(kind), Where(std::move(where)), SystemText(std::move(text)), Group(std::move(group)) {}

  TFailure Kind = TFailure::IoError;
  std::string Where;       // the file's path or the port's name, as the caller gave it
  std::string SystemText;  // the platform's own words; may be empty
  std::string Group;       // PermissionDenied on a port: the group that may use it, where known
  bool operator==(const TError&) const = default;
};

// The serial ports' names for the same value.
using TPortFailure = TFailure;
using TPortError = TError;

// The kind of a failure the system reported by its code.
TFailure FailureOf(std::error_code ec);

// A file could not be written or read; carries what went wrong. what() is
// the whole sentence for a log or a terminal.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const std::string& text) : std::runtime_error(text), Error(TFailure::IoError, {}, text) {}
  EInOutError(const std::string& text, TError error) : std::runtime_error(text), Error(std::move(error)) {}
  TError Error;
};

// A text is not a number: "'abc' is not a valid floating point value".
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarn2

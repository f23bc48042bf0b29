#pragma once
// Errors that end a command and reach the user in a message box, and the
// failures of a serial port. Texts are UTF-8.
#include <stdexcept>
#include <string>

namespace tarn2 {

// A file could not be written or read; carries the platform's text.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text is not a number: "'abc' is not a valid floating point value".
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What went wrong with a serial port, as the port saw it. The texts a user
// reads are chosen from the kind (PortErrorText), never guessed again.
enum class TPortFailure {
  NotFound,          // no such port, or it went away before it was opened
  PermissionDenied,  // the user may not open it
  Busy,              // another program holds it
  IoError,           // a read, write or set-up failed
  ClosedByDevice,    // the device vanished while the port was open
};

struct TPortError {
  TPortError() = default;
  TPortError(TPortFailure kind, std::string port, std::string text, std::string group = {})
      : Kind(kind), Port(std::move(port)), SystemText(std::move(text)), Group(std::move(group)) {}

  TPortFailure Kind = TPortFailure::IoError;
  std::string Port;        // the port's name as the caller gave it
  std::string SystemText;  // the platform's own words
  std::string Group;       // PermissionDenied: the group that may use the port, where known
  bool operator==(const TPortError&) const = default;
};

}  // namespace tarn2

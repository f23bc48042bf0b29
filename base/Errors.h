#pragma once
// Errors that end a command and reach the user in a message box. Texts are
// UTF-8.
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

}  // namespace tarn2

#pragma once
// Why the results library refused a request, beyond what its engine reports
// as a TError of its own.
#include <string>

#include "base/Errors.h"

namespace tarn2 {

enum class TLibraryFault {
  NotALibrary,    // a database or file of something else
  Newer,          // made by a newer program: Version holds its schema version
  ReadOnly,       // changes asked of a library that can only be read
  OldReadOnly,    // an older library that cannot be upgraded where it is
  UnknownResult,  // an id that names no result: Detail holds it
  UnknownSite,    // Detail holds the name
  IsTheLibrary,   // a copy asked to replace the library itself
};

class ELibraryError : public EInOutError {
 public:
  ELibraryError(TLibraryFault fault, const std::string& where, std::string detail = {}, int version = 0);
  TLibraryFault Fault;
  std::string Detail;
  int Version = 0;
};

}  // namespace tarn2

/*
 * Sorts a system error code into a TFailure by its portable condition; any code not matched below
 * becomes IoError.
 */
#include "base/Errors.h"

namespace tarn2 {

TFailure FailureOf(std::error_code ec) {
  // The default condition, not the raw value, is compared, so codes of any category that maps to
  // errc match.
  const std::error_condition c = ec.default_error_condition();
  if (c == std::errc::no_such_file_or_directory || c == std::errc::no_such_device) return TFailure::NotFound;
  if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
      c == std::errc::read_only_file_system)
    return TFailure::PermissionDenied;
  if (c == std::errc::device_or_resource_busy || c == std::errc::text_file_busy) return TFailure::Busy;
  if (c == std::errc::is_a_directory) return TFailure::NotAFile;
  if (c == std::errc::not_a_directory) return TFailure::NotAFolder;
  if (c == std::errc::file_too_large || c == std::errc::not_enough_memory || c == std::errc::value_too_large)
    return TFailure::TooLarge;
  return TFailure::IoError;
}

}  // namespace tarn2

/*
 * Builds the run-time messages by joining text pairs from msg with numbers and error details, in
 * the language given. Numbers become decimal text through std::to_string and are then widened to
 * UTF-16 with FromAscii. Port and file errors are mapped from their failure kind to a fixed
 * reason, and kinds not listed fall back to a generic text.
 */
#include "i18n/Messages.h"

#include "base/Utf.h"

namespace tarn2 {
namespace {
// A negative value keeps its minus sign; for example, -3 gives u"-3".
std::u16string Num(int64_t v) { return FromAscii(std::to_string(v)); }
}  // namespace

std::u16string StatLine(const TTextPair& prefix, int32_t duplicates, int32_t unique, int32_t fresh, TLang lang) {
  return prefix[lang] + Num(duplicates) + msg::Duplicate[lang] + Num(unique) + msg::Unique[lang] + Num(fresh) +
         msg::NewResults[lang];
}

std::u16string JoinedCommentsText(int32_t joined, TLang lang) {
  // Any value of zero or below gives an empty string. For example, 4 in English gives " Comments
  // joined: 4.".
  return joined > 0 ? msg::CommentsJoined[lang] + Num(joined) + u"." : std::u16string();
}

std::u16string LineStatsText(uint64_t skipped, uint64_t abandoned, uint64_t refused, TLang lang) {
  return msg::LineSkipped[lang] + FromAscii(std::to_string(skipped)) + msg::LineAbandoned[lang] +
         FromAscii(std::to_string(abandoned)) + msg::LineRefused[lang] + FromAscii(std::to_string(refused));
}

std::u16string PortErrorText(const TPortError& error, TLang lang) {
  const std::u16string port = FromUtf8(error.Where);
  switch (error.Kind) {
    case TPortFailure::NotFound: return msg::PortNotFound[lang] + port;
    case TPortFailure::PermissionDenied:
      return msg::PortDenied[lang] + port + msg::PortDeniedFix[lang] + FromUtf8(error.Group) +
             msg::PortDeniedFixEnd[lang] + msg::PortDeniedUdev[lang];
    case TPortFailure::ClosedByDevice: return msg::DeviceDisconnected[lang];
    case TPortFailure::Busy: {
      // A bare name stands for a device under /dev.
      const std::u16string path = port.starts_with(u'/') || port.empty() ? port : u"/dev/" + port;
      // With no path there is nothing to pass to fuser or lsof, so only the plain busy text at the
      // end is returned.
      if (path.empty()) break;
      // The std::u16string wrap is needed because PortBusy[lang] is a bare const char16_t*, and
      // two such pointers cannot be added together.
      return std::u16string(msg::PortBusy[lang]) + msg::PortBusyWho[lang] + path + msg::PortBusyOr[lang] + path;
    }
    default: break;
  }
  return msg::PortBusy[lang];
}

std::u16string PortLostText(const TPortError& error, TLang lang) {
  switch (error.Kind) {
    case TPortFailure::ClosedByDevice:
    case TPortFailure::NotFound:
    // These kinds reuse the open-time wording; every other kind gets the generic "port failed"
    // text below.
    case TPortFailure::PermissionDenied: return PortErrorText(error, lang);
    default: break;
  }
  // PortFailedEnd is empty in Russian, so this gives "Сбой порта X" in Russian and "Port X failed"
  // in English.
  std::u16string text = msg::PortFailed[lang] + FromUtf8(error.Where) + msg::PortFailedEnd[lang];
  if (error.SystemText.empty()) return text;
  return text + u": " + FromUtf8(error.SystemText);
}

std::u16string FileErrorText(const TError& error, TLang lang) {
  switch (error.Kind) {
    case TFailure::NotFound: return msg::FileNotFound[lang];
    case TFailure::PermissionDenied: return msg::FileDenied[lang];
    case TFailure::Busy: return msg::FileBusy[lang];
    case TFailure::NotAFile: return msg::NotAFile[lang];
    case TFailure::NotAFolder: return msg::NotAFolder[lang];
    case TFailure::Truncated: return msg::FileTruncated[lang];
    case TFailure::Empty: return msg::FileEmpty[lang];
    case TFailure::Overlong: return msg::FileOverlong[lang];
    case TFailure::Damaged: return msg::FileDamaged[lang];
    case TFailure::TooLarge: return msg::FileTooLarge[lang];
    case TFailure::TooManyRows: return msg::XlsxTooManyRows[lang];
    case TFailure::ClosedByDevice: return msg::DeviceDisconnected[lang];
    // IoError, and any kind not listed above, ends with the system's own text after the prefix.
    case TFailure::IoError: break;
  }
  return msg::FileIoError[lang] + FromUtf8(error.SystemText);
}

std::u16string WhereAndWhy(const TError& error, TLang lang) {
  // With an empty Where, only the reason is returned; otherwise the file's name comes first, with
  // the reason on the line under it.
  return error.Where.empty() ? FileErrorText(error, lang) : FromUtf8(error.Where) + u"\n" + FileErrorText(error, lang);
}

}  // namespace tarn2

#pragma once
// A PDF's document information (title, author, subject, creator) set by an
// incremental update appended to the file: a new information dictionary,
// a cross-reference section for it and a trailer that points back to the
// previous one. The pages stay byte for byte as they were written.
#include <optional>
#include <string>

namespace tarn2::report {

struct TPdfInfo {
  std::u16string title, author, subject, creator;
};

// The PDF with its information replaced; nothing when the end of the file
// is not a trailer and cross-reference position as PDF writers leave them.
std::optional<std::string> WithPdfInfo(const std::string& pdf, const TPdfInfo& info);

}  // namespace tarn2::report

// The comment text form both ways, on arbitrary UTF-16 text (byte pairs,
// little-endian). Lines survive a round trip, except the empty ones among
// several, which the form cannot keep.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "archive/CommentText.h"

namespace tarn2 {
namespace {

using Lines = std::vector<std::u16string>;

Lines WithoutLostEmptyLines(Lines lines) {
  if (lines.size() <= 1) return lines;
  std::erase(lines, std::u16string());
  return lines;
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  const std::u16string text = fuzz::Utf16Units(data, size);

  // A comment as found in a file: its lines, written and read again.
  const Lines lines = LinesFromComment(text);
  const std::u16string written = CommentFromLines(lines);
  FUZZ_CHECK(LinesFromComment(written) == WithoutLostEmptyLines(lines));

  // The text as the lines of a comment box, split at LF.
  Lines box;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == u'\n') {
      if (!text.empty()) box.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  FUZZ_CHECK(LinesFromComment(CommentFromLines(box)) == WithoutLostEmptyLines(box));
  return 0;
}

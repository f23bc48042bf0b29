// The report details on arbitrary UTF-16 text (byte pairs, little-endian):
// the first byte sets the two switches, U+001F parts the four texts. The
// details file gives back what it was given, as it keeps a value: on one
// line, blanks around it dropped, a lone half of a surrogate pair as
// U+FFFD, CR dropped and NUL a blank. The lines printed under the title
// always come to an end, each within its width, and as printed they hold
// no control or direction characters.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "base/Utf.h"
#include "printout/PrintableText.h"
#include "printout/ReportDetails.h"

namespace tarn2 {
namespace {

std::u16string AsStored(const std::u16string& text) {
  // The file is UTF-8: a lone half of a pair comes back as U+FFFD.
  std::u16string out;
  for (char16_t c : FromUtf8(ToUtf8(text)))
    if (c != u'\r') out += c == u'\0' ? u' ' : c;
  const size_t first = out.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return {};
  return out.substr(first, out.find_last_not_of(u" \t") - first + 1);
}

bool Printable(const std::u16string& line) {
  for (char16_t c : line)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069))
      return false;
  return true;
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  if (size == 0) return 0;
  const std::u16string text = fuzz::Utf16Units(data + 1, size - 1);
  std::u16string parts[4];
  size_t field = 0;
  for (char16_t c : text) {
    if (c == 0x1F && field < 3)
      ++field;
    else
      parts[field] += c;
  }
  TReportDetails d;
  d.Object = parts[0];
  d.Customer = parts[1];
  d.Operator = parts[2];
  d.Notes = parts[3];
  d.Comments = data[0] & 1;
  d.GoalSummary = data[0] & 2;

  const auto file = fuzz::ScratchFolder() / kReportDetailsFileName;
  SaveReportDetails(file, d);
  TReportDetails expected = d;
  for (std::u16string* t : {&expected.Object, &expected.Customer, &expected.Operator, &expected.Notes})
    *t = AsStored(*t);
  FUZZ_CHECK(LoadReportDetails(file) == expected);

  for (const TLang lang : {ruRU, enUS}) {
    const std::vector<std::u16string> lines = DetailLines(d, lang);
    FUZZ_CHECK(lines.size() <= 3 * 2 + kNotesLinesMax);
    for (const std::u16string& line : lines) {
      FUZZ_CHECK(line.size() <= kDetailLineChars + 1);
      const std::u16string printed = report::PrintableText(line);
      FUZZ_CHECK(Printable(printed));
      FUZZ_CHECK(report::PrintableText(printed) == printed);
    }
  }
  return 0;
}

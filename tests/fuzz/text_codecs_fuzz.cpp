// UTF-8, UTF-16 and Windows-1251 conversions on arbitrary bytes.
#include <string>

#include "FuzzCheck.h"
#include "base/Cp1251.h"
#include "base/Utf.h"

namespace tarn2 {
namespace {

bool HasLoneSurrogate(const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (s[i] >= 0xD800 && s[i] <= 0xDFFF) return true;
  }
  return false;
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Any byte survives the code page both ways; a field ends at its NUL.
  const std::u16string cp = FromCp1251(bytes);
  FUZZ_CHECK(cp.size() == bytes.size());
  FUZZ_CHECK(ToCp1251(cp) == bytes);
  const size_t field = FieldTextLength(data, size);
  FUZZ_CHECK(field <= size && (field == size || data[field] == 0));
  FUZZ_CHECK(FromCp1251Field(data, size) == cp.substr(0, field));

  // UTF-8 read once is text: it goes to UTF-8 and back unchanged, and valid
  // UTF-8 comes back byte for byte.
  const std::u16string u = FromUtf8(bytes);
  FUZZ_CHECK(!HasLoneSurrogate(u));
  const std::string u8 = ToUtf8(u);
  FUZZ_CHECK(FromUtf8(u8) == u);
  if (u.find(u'\uFFFD') == std::u16string::npos) FUZZ_CHECK(u8 == bytes);

  // The bytes as UTF-16: without lone surrogates it survives UTF-8.
  const std::u16string w = fuzz::Utf16Units(data, size);
  if (!HasLoneSurrogate(w)) FUZZ_CHECK(FromUtf8(ToUtf8(w)) == w);
  return 0;
}

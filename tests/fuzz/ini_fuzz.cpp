// The ini codec: any text reads back byte for byte, a value written back as
// read changes nothing, and after writing a key the text reads back with the
// written value and every other value as it was.
// The first byte chooses the key written and the value comes from the text.
#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "config/IniFile.h"

namespace tarn2 {
namespace {

constexpr std::string_view kSections[] = {"S", "GUI", "Settings", "New"};
constexpr std::string_view kKeys[] = {"K", "Skin", "Placement", "X"};

std::string Trimmed(const std::string& v) {
  const size_t first = v.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return v.substr(first, v.find_last_not_of(" \t") - first + 1);
}

// What reading gives for a value written over `old`: the value the key has
// stays as it is; another one is made one line and trimmed of blanks.
std::string AsRead(std::string v, const std::string& old) {
  if (Trimmed(v) == old) return old;
  std::replace_if(
      v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
  return Trimmed(v);
}

}  // namespace
}  // namespace tarn2

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn2;
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  TIniFile ini = TIniFile::Parse(text);
  FUZZ_CHECK(ini.Text() == text);

  std::string before[4][4];
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 4; ++k) before[s][k] = ini.ReadString(kSections[s], kKeys[k], "\x01missing");

  const int ws = pick & 3, wk = (pick >> 2) & 3;
  // Writing back what was read changes nothing, as at the window's exit.
  if (before[ws][wk] != "\x01missing") {
    ini.WriteString(kSections[ws], kKeys[wk], before[ws][wk]);
    FUZZ_CHECK(ini.Text() == text);
  }
  const std::string value = text.substr(0, std::min<size_t>(text.size(), pick >> 4));
  ini.WriteString(kSections[ws], kKeys[wk], value);
  const TIniFile back = TIniFile::Parse(ini.Text());
  FUZZ_CHECK(back.Text() == ini.Text());
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 4; ++k) {
      const std::string now = back.ReadString(kSections[s], kKeys[k], "\x01missing");
      if (s == ws && k == wk)
        FUZZ_CHECK(now == AsRead(value, before[s][k]));
      else
        FUZZ_CHECK(now == before[s][k]);
    }
  return 0;
}

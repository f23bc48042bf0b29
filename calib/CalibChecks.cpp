/*
 * Checks calibration data before it may reach the meter and turns each problem found into a line
 * of text in the chosen language. NameStoreProblem scans a name for a NUL or for the first
 * character that Windows-1251 cannot encode. NameStoreProblems runs that check over every row of a
 * table and puts the row number in front of each result. ImpossibleCoeffs walks every group,
 * sensor and held material. CapProblems can shorten any of these lists afterwards.
 */
#include "calib/CalibChecks.h"

#include <cmath>
#include <cstdio>

#include "archive/MaterialNames.h"
#include "base/Cp1251.h"
#include "base/Utf.h"
#include "calib/CalibCompare.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

std::u16string Num(long long v) { return FromAscii(std::to_string(v)); }

std::u16string CodePoint(char32_t c) {
  char b[16];
  // "%04X" pads to at least four hex digits, so 0x41 gives "U+0041" and 0x1F332 gives "U+1F332".
  std::snprintf(b, sizeof b, "U+%04X", unsigned(c));
  return FromAscii(b);
}

std::u16string Quoted(std::u16string_view s, TLang lang) {
  // Built by appending: GCC 12 takes "x" + string for an overlapping copy.
  const bool en = LangIndex(lang) != 0;
  // Language index 0 gets the guillemets « and », and any other index gets straight double quotes.
  std::u16string q(1, en ? u'"' : u'\u00AB');
  q.append(s).push_back(en ? u'"' : u'\u00BB');
  return q;
}

}  // namespace

void CapProblems(std::vector<std::u16string>& problems, TLang lang) {
  // For example, 14 problems with kShownProblems at 10 keep the first 10 and get one more line
  // saying 4 more, making 11 lines; 10 or fewer are left untouched.
  if (problems.size() <= kShownProblems) return;
  const size_t more = problems.size() - kShownProblems;
  problems.resize(kShownProblems);
  problems.push_back(msg::AndMore[lang] + Num((long long)more) + msg::AndMoreEnd[lang]);
}

std::optional<std::u16string> NameStoreProblem(std::u16string_view name, TLang lang) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c == 0) return std::u16string(msg::NameHasNul[lang]);
    // A character passes when it is the replacement character itself or when CharToCp1251 gives
    // some byte other than the replacement byte; only a character that falls to the replacement
    // byte is refused.
    if (c == kCp1251Replacement || CharToCp1251(c) != uint8_t(kCp1251Replacement)) continue;
    // A character outside the first plane is a pair of code units.
    std::u16string shown(1, c);
    char32_t code = c;
    // Only a high surrogate followed by a low one is joined. For example, D83C DF32 gives 0x10000
    // + (0x3C << 10) + 0x332 = 0x1F332. A lone surrogate is shown with its own code unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      shown += name[i + 1];
      code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(name[i + 1]) - 0xDC00);
    }
    return msg::NameCharNotInCodePage[lang] + Quoted(shown, lang) + u" (" + CodePoint(code) + u")";
  }
  return std::nullopt;
}

std::vector<std::u16string> NameStoreProblems(const std::vector<std::u16string>& names, TLang lang) {
  std::vector<std::u16string> lines;
  for (size_t r = 0; r < names.size(); ++r)
    if (const auto why = NameStoreProblem(names[r], lang))
      lines.push_back(msg::NameWord[lang] + Num(long(r + 1)) + *why);
  return lines;
}

std::vector<std::u16string> ImpossibleCoeffs(const TMatCoeffs& coeffs, const TMatNames& names, TLang lang) {
  std::vector<std::u16string> lines;
  for (int g = 0; g < kCoeffGroups; ++g) {
    const TCoeffGroup& group = coeffs[size_t(g)];
    const std::u16string groupName = msg::GroupNames[g][lang];
    // An out-of-range count gives one line for the whole group, and its coefficients are not
    // inspected, because the loop below would use that count as its bound.
    if (group.count < 0 || group.count > TCoeffGroup::kMaterials) {
      lines.push_back(groupName + u", " + msg::MaterialCount[lang] + u": " + Num(group.count) +
                      msg::AtMostMaterials[lang]);
      continue;
    }
    // Only the materials below the count are inspected. Each of them has kSensors sensors with
    // four coefficients A0..A3, and every NaN or infinity gives its own line.
    for (int m = 0; m < group.count; ++m)
      for (int s = 0; s < TCoeffGroup::kSensors; ++s)
        for (int j = 0; j < 4; ++j) {
          const float v = group.At(m, s, j);
          if (std::isfinite(v)) continue;
          // Materials of group mgNew take the names table entry at the same index; other groups
          // take CoeffMaterialName. The material number itself is shown from 0.
          const std::u16string name =
              g == mgNew ? FromCp1251Field(names.Entry(m), TMatNames::kEntrySize) : CoeffMaterialName(g, m, lang);
          lines.push_back(groupName + u", " + msg::SensorNames[s][lang] + u", " + msg::MaterialWord[lang] + Num(m) +
                          u" (" + name + u"), A" + Num(j) + msg::NotFinite[lang] + FromAscii(ExactFloat(v)));
        }
  }
  return lines;
}

}  // namespace tarn2

/*
 * Compares what was sent to the meter with what it returned, and words each difference for the
 * user. DifferentNames and DifferentCoeffs find the differing positions. GroupsOf reduces the
 * coefficient differences to their groups. NamesDifferenceLines and CoeffsDifferenceLines turn the
 * positions into text, and they need the same tables that were compared. ExactFloat gives the
 * shortest text that reads back to the same float, so two values whose bits differ in any way are
 * shown differently.
 */
#include "calib/CalibCompare.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "archive/MaterialNames.h"
#include "base/Cp1251.h"
#include "base/Utf.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

// Clamps the count to 0..kMaterials so that a bad count never indexes past the material blocks: -3
// gives 0, and a count above kMaterials gives kMaterials.
int Held(const TCoeffGroup& g) { return std::clamp<int32_t>(g.count, 0, TCoeffGroup::kMaterials); }

// Compares bit patterns rather than values: 0.0 and -0.0 differ here although == calls them equal,
// and two NaNs with the same bits match although == never holds for them.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::u16string Num(long long v) { return FromAscii(std::to_string(v)); }

std::u16string Quoted(std::u16string_view s, TLang lang) {
  // Built by appending: GCC 12 takes "x" + string for an overlapping copy.
  const bool en = LangIndex(lang) != 0;
  std::u16string q(1, en ? u'"' : u'\u00AB');
  q.append(s).push_back(en ? u'"' : u'\u00BB');
  return q;
}

std::u16string EntryText(const TMatNames& names, int r) {
  return FromCp1251Field(names.Entry(r), TMatNames::kEntrySize);
}

}  // namespace

std::string ExactFloat(float v) {
  char b[32];
  const auto [end, ec] = std::to_chars(b, b + sizeof b, v);
  // With no format given, to_chars writes the shortest text that parses back to the same float. If
  // the buffer were too small, the result is "?".
  return ec == std::errc() ? std::string(b, end) : std::string("?");
}

std::vector<int> DifferentNames(const TMatNames& sent, const TMatNames& read) {
  std::vector<int> out;
  for (int r = 0; r < TMatNames::kEntries; ++r)
    if (!std::equal(sent.Entry(r), sent.Entry(r) + TMatNames::kEntrySize, read.Entry(r))) out.push_back(r);
  return out;
}

std::vector<TCoeffDifference> DifferentCoeffs(const TMatCoeffs& sent, const TMatCoeffs& read) {
  std::vector<TCoeffDifference> out;
  for (int g = 0; g < kCoeffGroups; ++g) {
    const TCoeffGroup& s = sent[size_t(g)];
    const TCoeffGroup& r = read[size_t(g)];
    // When the held counts differ, a single entry with Material -1 carries both counts as floats,
    // and none of that group's coefficients are compared.
    if (Held(s) != Held(r)) {
      out.push_back({g, -1, 0, 0, float(Held(s)), float(Held(r))});
      continue;
    }
    // The order is material, then sensor, then coefficient, and the lines come out in that same
    // order.
    for (int m = 0; m < Held(s); ++m)
      for (int sensor = 0; sensor < TCoeffGroup::kSensors; ++sensor)
        for (int j = 0; j < 4; ++j)
          if (!SameBits(s.At(m, sensor, j), r.At(m, sensor, j)))
            out.push_back({g, m, sensor, j, s.At(m, sensor, j), r.At(m, sensor, j)});
  }
  return out;
}

std::vector<int> GroupsOf(const std::vector<TCoeffDifference>& diffs) {
  std::vector<int> groups;
  for (const TCoeffDifference& d : diffs)
    if (groups.empty() || groups.back() != d.Group) groups.push_back(d.Group);
  return groups;
}

std::vector<std::u16string> NamesDifferenceLines(const std::vector<int>& entries, const TMatNames& sent,
                                                 const TMatNames& read, TLang lang) {
  std::vector<std::u16string> lines;
  for (int r : entries)
    lines.push_back(msg::NameWord[lang] + Num(r + 1) + msg::WrittenWord[lang] + Quoted(EntryText(sent, r), lang) +
                    msg::ReadWord[lang] + Quoted(EntryText(read, r), lang));
  return lines;
}

std::vector<std::u16string> CoeffsDifferenceLines(const std::vector<TCoeffDifference>& diffs, const TMatNames& names,
                                                  TLang lang) {
  std::vector<std::u16string> lines;
  for (const TCoeffDifference& d : diffs) {
    std::u16string line = msg::GroupNames[d.Group][lang];
    // Material -1 marks a count difference; the counts are stored as floats and are cast back to
    // whole numbers for display.
    if (d.Material < 0) {
      line += u", " + std::u16string(msg::MaterialCount[lang]) + msg::WrittenWord[lang] + Num((long long)d.Sent) +
              msg::ReadWord[lang] + Num((long long)d.Read);
    } else {
      // Materials of group mgNew are named from the names table that was passed in, and the other
      // groups from CoeffMaterialName.
      const std::u16string name =
          d.Group == mgNew ? EntryText(names, d.Material) : CoeffMaterialName(d.Group, d.Material, lang);
      line += u", " + std::u16string(msg::SensorNames[d.Sensor][lang]) + u", " + msg::MaterialWord[lang] +
              Num(d.Material) + u" (" + name + u"), A" + Num(d.Coeff) + msg::WrittenWord[lang] +
              FromAscii(ExactFloat(d.Sent)) + msg::ReadWord[lang] + FromAscii(ExactFloat(d.Read));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tarn2

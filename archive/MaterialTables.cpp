// The names table and the coefficient tables shown in string grids and
// taken back from them.
#include <algorithm>

#include "archive/MaterialTables.h"

#include "archive/FactoryCoeffs.h"
#include "archive/MaterialNames.h"
#include "archive/NumberText.h"
#include "base/Cp1251.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

constexpr int kNamesColWidth = 350;
// An entry keeps at most kEntrySize - 1 name bytes, so the terminating zero always fits.
constexpr size_t kNameMaxBytes = TMatNames::kEntrySize - 1;  // and a NUL

// Guards every index into the groups and sensors: for an invalid pair ShowCoeffs shows the header
// row alone and TakeCoeffs changes nothing.
bool ValidTable(int32_t Sensor, int32_t Group) {
  return Group >= 0 && Group < kCoeffGroups && Sensor >= 0 && Sensor < TCoeffGroup::kSensors;
}

// Materials a group shows: its count as the meter reported it, within 0..20.
int ShownMaterials(const TCoeffGroup& g) { return std::clamp<int32_t>(g.count, 0, TCoeffGroup::kMaterials); }

std::u16string EntryName(const TMatNames& names, int r) {
  return FromCp1251Field(names.Entry(r), TMatNames::kEntrySize);
}

}  // namespace

// Sets the row count to exactly kEntries, dropping any extra rows, whereas ShowDefaultNames only
// ever adds rows.
void ShowNames(const TMatNames& names, IStringGrid& Grid) {
  if (Grid.ColCount() < 1) Grid.SetColCount(1);
  Grid.SetRowCount(TMatNames::kEntries);
  Grid.SetColWidth(0, kNamesColWidth);
  for (int r = 0; r < TMatNames::kEntries; ++r) Grid.SetCell(0, r, EntryName(names, r));
}

void TakeNames(const IStringGrid& Grid, TMatNames& names) {
  for (int r = 0; r < TMatNames::kEntries; ++r) {
    // CP1251 has one byte per character, so the cut after kNameMaxBytes bytes never splits a
    // character.
    const std::string bytes = ToCp1251(Grid.Cell(0, r));
    const size_t n = std::min(bytes.size(), kNameMaxBytes);
    uint8_t* entry = names.Entry(r);
    std::copy_n(bytes.begin(), n, entry);
    entry[n] = 0;  // the bytes after it keep what they held
  }
}

void ShowDefaultNames(TLang lang, IStringGrid& Grid) {
  if (Grid.ColCount() < 1) Grid.SetColCount(1);
  if (Grid.RowCount() < TMatNames::kEntries) Grid.SetRowCount(TMatNames::kEntries);
  for (int r = 0; r < TMatNames::kEntries; ++r) Grid.SetCell(0, r, DefaultMaterialName(r + 1, lang));
}

void ShowCoeffs(const TMatCoeffs& coeffs, const TMatNames& names, int32_t Sensor, int32_t Group, TLang lang,
                IStringGrid& Grid) {
  const bool valid = ValidTable(Sensor, Group);
  const int count = valid ? ShownMaterials(coeffs[size_t(Group)]) : 0;
  Grid.SetColCount(5);
  Grid.SetFixedCols(1);
  // One row more first, so that the header row can be fixed; the final count
  // lowers the fixed rows again when the group has no materials.
  Grid.SetRowCount(count + 2);
  Grid.SetFixedRows(1);
  // With three materials the grid briefly has five rows and ends with four: the header and one row
  // per material.
  Grid.SetRowCount(count + 1);

  Grid.SetCell(0, 0, msg::NameColumn[lang]);
  static constexpr std::u16string_view kCoeffHeaders[4] = {u"A0", u"A1", u"A2", u"A3"};
  for (int j = 0; j < 4; ++j) Grid.SetCell(j + 1, 0, kCoeffHeaders[j]);

  for (int r = 0; r < count; ++r) {
    const std::u16string name = Group == mgNew ? EntryName(names, r) : CoeffMaterialName(Group, r, lang);
    Grid.SetCell(0, r + 1, name);
    const TCoeffGroup& g = coeffs[size_t(Group)];
    for (int j = 0; j < 4; ++j) Grid.SetCell(j + 1, r + 1, CoeffText(g.At(r, Sensor, j)));
  }
  // For combinations CoeffsEditable rejects, the grid is disabled rather than emptied, so the
  // values stay visible.
  Grid.SetEnabled(CoeffsEditable(Group, Sensor));
}

void TakeCoeffs(const IStringGrid& Grid, int32_t Sensor, int32_t Group, TMatCoeffs& coeffs) {
  if (!ValidTable(Sensor, Group)) return;
  TCoeffGroup& g = coeffs[size_t(Group)];
  // Reads back the same rows ShowCoeffs wrote; ParseCoeff throws EConvertError on a cell it cannot
  // read, and the rows before it keep the values already stored.
  const int count = ShownMaterials(g);
  for (int r = 0; r < count; ++r)
    for (int j = 0; j < 4; ++j) g.At(r, Sensor, j) = ParseCoeff(Grid.Cell(j + 1, r + 1));
}

void ResetToFactory(TMatCoeffs& coeffs) {
  // Holding the shared pointer keeps this table alive for the whole loop, whatever the program's
  // table becomes meanwhile.
  const std::shared_ptr<const TFactoryTable> table = FactoryTable();
  for (int group = 0; group < 4; ++group) {
    TCoeffGroup& g = coeffs[size_t(group)];
    const int first = FactoryFirstBlock(group);
    // Material m takes block FactoryFirstBlock(group) + m, so the third concrete takes
    // FactoryFirstBlock(mgConcrete) + 2; materials past the group's factory count and sensor
    // blocks that are not Known keep the meter's values.
    for (int m = 0; m < FactoryBlockCount(group); ++m)
      for (int s = 0; s < TCoeffGroup::kSensors; ++s)
        if (table->Known(first + m, s))
          for (int j = 0; j < 4; ++j) g.At(m, s, j) = table->At(first + m, s, j);
  }
  // Every material and sensor of the new group is zeroed, not only the rows its count shows.
  coeffs[mgNew].coeffs.fill(0.0f);
}

}  // namespace tarn2

// The names table and the coefficient tables shown in string grids and
// taken back from them.
#include <algorithm>

#include "archive/FactoryCoeffs.h"
#include "archive/MaterialNames.h"
#include "archive/NumberText.h"
#include "base/Cp1251.h"
#include "device/Tarn2Base.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

constexpr int kNamesColWidth = 350;
constexpr size_t kNameMaxBytes = TMatNames::kEntrySize - 1;  // and a NUL

bool ValidTable(int32_t Sensor, int32_t Group) {
  return Group >= 0 && Group < kCoeffGroups && Sensor >= 0 && Sensor < TCoeffGroup::kSensors;
}

// Materials a group shows: its count as the meter reported it, within 0..20.
int ShownMaterials(const TCoeffGroup& g) { return std::clamp<int32_t>(g.count, 0, TCoeffGroup::kMaterials); }

std::u16string EntryName(const TMatNames& names, int r) {
  return FromCp1251Field(names.Entry(r), TMatNames::kEntrySize);
}

}  // namespace

void TTarn2Base::UpdateNamesGrid(IStringGrid& Grid) {
  if (Grid.ColCount() < 1) Grid.SetColCount(1);
  Grid.SetRowCount(TMatNames::kEntries);
  Grid.SetColWidth(0, kNamesColWidth);
  for (int r = 0; r < TMatNames::kEntries; ++r) Grid.SetCell(0, r, EntryName(fMatNames, r));
}

void TTarn2Base::ApplyNamesGrid(IStringGrid& Grid) {
  for (int r = 0; r < TMatNames::kEntries; ++r) {
    const std::string bytes = ToCp1251(Grid.Cell(0, r));
    const size_t n = std::min(bytes.size(), kNameMaxBytes);
    uint8_t* entry = fMatNames.Entry(r);
    std::copy_n(bytes.begin(), n, entry);
    entry[n] = 0;  // the bytes after it keep what they held
  }
  SendNamesWrite();
}

void TTarn2Base::ResetNamesGrid(IStringGrid& Grid) {
  if (Grid.ColCount() < 1) Grid.SetColCount(1);
  if (Grid.RowCount() < TMatNames::kEntries) Grid.SetRowCount(TMatNames::kEntries);
  for (int r = 0; r < TMatNames::kEntries; ++r) Grid.SetCell(0, r, DefaultMaterialName(r + 1, fLang));
}

void TTarn2Base::UpdateCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) {
  const bool valid = ValidTable(Sensor, Group);
  const int count = valid ? ShownMaterials(fMatCoeffs[size_t(Group)]) : 0;
  Grid.SetColCount(5);
  Grid.SetFixedCols(1);
  // One row more first, so that the header row can be fixed; the final count
  // lowers the fixed rows again when the group has no materials.
  Grid.SetRowCount(count + 2);
  Grid.SetFixedRows(1);
  Grid.SetRowCount(count + 1);

  Grid.SetCell(0, 0, msg::NameColumn[fLang]);
  static constexpr std::u16string_view kCoeffHeaders[4] = {u"A0", u"A1", u"A2", u"A3"};
  for (int j = 0; j < 4; ++j) Grid.SetCell(j + 1, 0, kCoeffHeaders[j]);

  for (int r = 0; r < count; ++r) {
    const std::u16string name = Group == mgNew ? EntryName(fMatNames, r) : CoeffMaterialName(Group, r, fLang);
    Grid.SetCell(0, r + 1, name);
    const TCoeffGroup& g = fMatCoeffs[size_t(Group)];
    for (int j = 0; j < 4; ++j) Grid.SetCell(j + 1, r + 1, CoeffText(g.At(r, Sensor, j)));
  }
  Grid.SetEnabled(CoeffsEditable(Group, Sensor));
}

void TTarn2Base::ApplyCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) {
  if (!ValidTable(Sensor, Group)) return;
  TCoeffGroup& g = fMatCoeffs[size_t(Group)];
  const int count = ShownMaterials(g);
  for (int r = 0; r < count; ++r)
    for (int j = 0; j < 4; ++j) g.At(r, Sensor, j) = ParseCoeff(Grid.Cell(j + 1, r + 1));
}

void TTarn2Base::ResetCoeffsGrid() {
  const std::shared_ptr<const TFactoryTable> table = FactoryTable();
  for (int group = 0; group < 4; ++group) {
    TCoeffGroup& g = fMatCoeffs[size_t(group)];
    const int first = FactoryFirstBlock(group);
    for (int m = 0; m < FactoryBlockCount(group); ++m)
      for (int s = 0; s < TCoeffGroup::kSensors; ++s)
        if (table->Known(first + m, s))
          for (int j = 0; j < 4; ++j) g.At(m, s, j) = table->At(first + m, s, j);
  }
  fMatCoeffs[mgNew].coeffs.fill(0.0f);
}

}  // namespace tarn2

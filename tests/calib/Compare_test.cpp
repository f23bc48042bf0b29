/*
 * Checks how the names and coefficients that were written to a meter are compared with what is
 * read back. DifferentNames returns the indices of entries that differ in any byte.
 * DifferentCoeffs compares only the materials within each group's count, bit for bit, and GroupsOf
 * lists the groups affected. CoeffsDifferenceLines and NamesDifferenceLines turn the differences
 * into text in the chosen language.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calib/CalibCompare.h"

namespace tarn2 {
namespace {

TMatCoeffs Groups() {
  TMatCoeffs c{};
  for (int g = 0; g < kCoeffGroups; ++g) {
    c[size_t(g)].count = 3;
    // Each group holds 3 materials, and each value is half its flat index.
    for (size_t i = 0; i < c[size_t(g)].coeffs.size(); ++i) c[size_t(g)].coeffs[i] = 0.5f * float(i);
  }
  return c;
}

TEST(Compare, NamesDifferByAnyByteOfTheirEntry) {
  TMatNames sent{}, read{};
  EXPECT_TRUE(DifferentNames(sent, read).empty());
  read.Entry(2)[24] = 1;  // past the text's NUL: still a difference
  read.Entry(19)[0] = 'A';
  // The indices are 0-based.
  EXPECT_EQ(DifferentNames(sent, read), (std::vector<int>{2, 19}));
}

TEST(Compare, CoefficientsDifferBitForBitWithinTheMaterialsSent) {
  struct Case {
    const char* name;
    void (*change)(TMatCoeffs&);
    std::vector<int> groups;
    size_t count;
  } cases[] = {
      {"nothing", [](TMatCoeffs&) {}, {}, 0},
      {"past the count: never sent", [](TMatCoeffs& c) { c[1].At(3, 0, 0) = 99; }, {}, 0},
      {"zero and minus zero", [](TMatCoeffs& c) { c[0].At(0, 0, 0) = -0.0f; }, {0}, 1},
      {"the lowest bit", [](TMatCoeffs& c) { c[4].At(2, 3, 3) = std::nextafter(c[4].At(2, 3, 3), 1e9f); }, {4}, 1},
      {"a count: the group's only line",
       [](TMatCoeffs& c) {
         // When a group's count differs, only the count is reported, and the changed coefficient
         // of that group is not.
         c[2].count = 2;
         c[2].At(0, 0, 0) = 7;
       },
       {2},
       1},
      {"two groups",
       [](TMatCoeffs& c) {
         // There is one difference for each coefficient: two in one material of group 3 plus one
         // in group 1 make 3.
         c[1].At(0, 1, 2) = 1;
         c[3].At(1, 2, 0) = 1;
         c[3].At(1, 2, 1) = 1;
       },
       {1, 3},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMatCoeffs sent = Groups();
    TMatCoeffs read = sent;
    c.change(read);
    const std::vector<TCoeffDifference> d = DifferentCoeffs(sent, read);
    EXPECT_EQ(d.size(), c.count);
    EXPECT_EQ(GroupsOf(d), c.groups);
  }
  // The same NaN is no difference.
  TMatCoeffs a = Groups();
  a[0].At(0, 0, 0) = std::numeric_limits<float>::quiet_NaN();
  // Because the comparison goes by bits, the same NaN on both sides matches.
  EXPECT_TRUE(DifferentCoeffs(a, a).empty());
}

TEST(Compare, LinesNameGroupSensorMaterialAndBothValues) {
  const TMatCoeffs sent = Groups();
  TMatCoeffs read = sent;
  read[0].At(1, 1, 0) = 1.000212f;
  read[1].count = 4;
  TMatNames names{};
  const auto d = DifferentCoeffs(sent, read);
  const auto ru = CoeffsDifferenceLines(d, names, ruRU);
  ASSERT_EQ(ru.size(), 2u);
  // The value written is 10, which is 0.5 × 20, the flat index of material 1, sensor 1, A0. The
  // material name comes from the group's own list because the names are empty.
  EXPECT_EQ(ru[0], u"Древесина, Планарный, материал 1 (Бук), A0: записано 10, прочитано 1.000212");
  EXPECT_EQ(ru[1], u"Бетон, число материалов: записано 3, прочитано 4");
  EXPECT_EQ(CoeffsDifferenceLines(d, names, enUS)[0],
            u"Wood, Planar, material 1 (Beech), A0: written 10, read 1.000212");

  TMatNames a{}, b{};
  std::copy_n("Oak", 3, a.Entry(4));
  std::copy_n("Oal", 3, b.Entry(4));
  // Entry 4 is shown as "Name 5" because the text numbers names from 1.
  EXPECT_EQ(NamesDifferenceLines(DifferentNames(a, b), a, b, enUS)[0], u"Name 5: written \"Oak\", read \"Oal\"");
  EXPECT_EQ(NamesDifferenceLines(DifferentNames(a, b), a, b, ruRU)[0], u"Имя 5: записано «Oak», прочитано «Oal»");
}

}  // namespace
}  // namespace tarn2

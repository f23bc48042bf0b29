// The table and the deletion of a filtered view: the rows given, and only
// those, are shown or taken out, and come back in their places.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "archive/MemoryGrid.h"
#include "archive/ResultMaker.h"
#include "archive/ResultTable.h"
#include "support/RowsGrid.h"

namespace tarn2 {
namespace {

using test::LinkHolder;
using test::MakeResult;

// Kinds interleaved: 0 0 1 0 1 1 0 ...
std::vector<TArchResult> Store(int n) {
  std::vector<TArchResult> out;
  for (int i = 0; i < n; ++i) out.push_back(MakeResult(700000000 - uint32_t(i) * 60, uint16_t(i), (i * 7 / 3) % 2));
  return out;
}

std::vector<size_t> OfKind(const std::vector<TArchResult>& s, int grad) {
  std::vector<size_t> out;
  for (size_t p = 0; p < s.size(); ++p)
    if (s[p].data.Grad() == grad) out.push_back(p);
  return out;
}

// With every result of the kind, the filtered fill is the table itself.
TEST(FillResultGrid, AllPlacesGiveTheWholeTable) {
  for (int grad : {0, 1}) {
    LinkHolder h;
    h.link->Store() = Store(9);
    h.link->SetLang(enUS);
    TMemoryGrid whole, filtered;
    test::TRowsGrid wholeRows, filteredRows;  // the same through rows
    h.link->UpdateResultGrid(grad, whole);
    h.link->UpdateResultGrid(grad, wholeRows);
    FillResultGrid(h.link->Store().Results(), grad, OfKind(h.link->Store().Results(), grad), enUS, filtered);
    FillResultGrid(h.link->Store().Results(), grad, OfKind(h.link->Store().Results(), grad), enUS, filteredRows);
    for (const TMemoryGrid* g :
         {static_cast<const TMemoryGrid*>(&filtered), static_cast<const TMemoryGrid*>(&wholeRows),
          static_cast<const TMemoryGrid*>(&filteredRows)}) {
      ASSERT_EQ(g->RowCount(), whole.RowCount());
      ASSERT_EQ(g->ColCount(), whole.ColCount());
      EXPECT_EQ(g->FixedRows(), whole.FixedRows());
      EXPECT_EQ(g->FixedCols(), whole.FixedCols());
      EXPECT_EQ(g->Dump(), whole.Dump());
    }
    EXPECT_EQ(wholeRows.taken + filteredRows.taken, 2);
    EXPECT_EQ(wholeRows.disagreements + filteredRows.disagreements, 0);
  }
}

TEST(FillResultGrid, RowsFollowThePlacesAndNoneLeavesTheHeader) {
  const std::vector<TArchResult> s = Store(9);
  const std::vector<size_t> places = {OfKind(s, 0)[3], OfKind(s, 0)[0]};
  TMemoryGrid g;
  FillResultGrid(s, 0, places, ruRU, g);
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cell(2, 1), u"" + std::u16string(1, u'0' + s[places[0]].data.Num));
  EXPECT_EQ(g.Cell(2, 2), u"" + std::u16string(1, u'0' + s[places[1]].data.Num));
  FillResultGrid(s, 1, {}, ruRU, g);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cell(3, 0), u"dT, мкс");
}

// Random picks: the cut takes exactly the places named, the rest keep their
// order, and RestoreResults gives the store back as it was.
TEST(CutResultsAt, TakesThePlacesAndRestoresThem) {
  std::mt19937 rng(15);
  for (int round = 0; round < 200; ++round) {
    LinkHolder h;
    const int n = 1 + int(rng() % 40);
    h.link->Store() = Store(n);
    for (size_t p = 0; p < h.link->Store().size(); ++p) h.link->Store().SetComment(p, std::u16string(p % 3, u'c'));
    const std::vector<TArchResult> before = h.link->Store().Results();
    std::vector<size_t> places;
    for (size_t p = 0; p < before.size(); ++p)
      if (rng() % 3 == 0) places.push_back(p);
    TRemovedResults cut = h.link->CutResultsAt(places);
    ASSERT_EQ(cut.entries.size(), places.size());
    std::vector<TArchResult> kept;
    for (size_t p = 0, k = 0; p < before.size(); ++p) {
      if (k < places.size() && places[k] == p) {
        EXPECT_EQ(cut.entries[k].first, p);
        EXPECT_EQ(cut.entries[k].second, before[p]);
        ++k;
      } else {
        kept.push_back(before[p]);
      }
    }
    EXPECT_EQ(h.link->Store(), kept);
    EXPECT_EQ(h.link->LoadCtl().cnt_at_end, int32_t(kept.size()));
    ASSERT_TRUE(h.link->RestoreResults(std::move(cut)));
    EXPECT_EQ(h.link->Store(), before);
  }
}

// A list out of order or past the store never takes a result it does not name.
TEST(CutResultsAt, IgnoresPlacesOutOfOrderOrPastTheStore) {
  LinkHolder h;
  h.link->Store() = Store(6);
  const std::vector<TArchResult> before = h.link->Store().Results();
  TRemovedResults cut = h.link->CutResultsAt({4, 1, 2, 99});
  ASSERT_EQ(cut.entries.size(), 1u);
  EXPECT_EQ(cut.entries[0].first, 4u);
  EXPECT_EQ(h.link->Store().size(), 5u);
  EXPECT_TRUE(h.link->CutResultsAt({}).entries.empty());
  ASSERT_TRUE(h.link->RestoreResults(std::move(cut)));
  EXPECT_EQ(h.link->Store(), before);
}

}  // namespace
}  // namespace tarn2

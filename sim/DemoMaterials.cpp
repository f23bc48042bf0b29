#include "sim/DemoMaterials.h"

#include <algorithm>
#include <vector>

#include "base/Utf.h"

namespace tarn2 {

namespace {

// Moisture by mass. The goals are what such work is commonly held to:
// joinery timber, a screed before flooring, a wall before plaster, sand for
// mortar; the readings reach past them on both sides.
const TKindValues kKinds[] = {
    /* Wood */ {60, 300, 80, 120, {1, 3}, 2},
    /* Concrete and screed */ {10, 70, std::nullopt, 40, {0, 1, 3}, 3},
    /* Brick */ {5, 60, std::nullopt, 30, {0, 1, 3}, 3},
    /* Sand and bulk */ {10, 120, 20, 60, {0, 2}, 2},
};

// Names as users key them into the meter: its own material names, and
// longer ones of their own (one fills all 25 bytes).
const TDemoMaterial kMaterials[] = {
    {u"Береза", TMaterialKind::Wood},
    {u"Сосна", TMaterialKind::Wood},
    {u"Дуб", TMaterialKind::Wood},
    {u"Ель", TMaterialKind::Wood},
    {u"Лиственница", TMaterialKind::Wood},
    {u"Oak", TMaterialKind::Wood},
    {u"Pine board 40mm", TMaterialKind::Wood},
    {u"Пиломатериал хвойный №123", TMaterialKind::Wood},
    {u"Тяжелый", TMaterialKind::Concrete},
    {u"Стяжка", TMaterialKind::Concrete},
    {u"Бетон М300", TMaterialKind::Concrete},
    {u"Раствор", TMaterialKind::Concrete},
    {u"Керамический", TMaterialKind::Brick},
    {u"Кирпич силикатный", TMaterialKind::Brick},
    {u"Песок (M=2.8)", TMaterialKind::Bulk},
    {u"Песок речной", TMaterialKind::Bulk},
    {u"Щебень (5-20)", TMaterialKind::Bulk, false},
};

// Wood is measured most.
TMaterialKind PickKind(TSimRandom& rnd) {
  const uint64_t r = rnd.Below(100);
  if (r < 45) return TMaterialKind::Wood;
  if (r < 70) return TMaterialKind::Concrete;
  if (r < 82) return TMaterialKind::Brick;
  return TMaterialKind::Bulk;
}

std::string Tenths(int16_t v) { return std::to_string(v / 10) + "." + std::to_string(v % 10); }

}  // namespace

std::span<const TDemoMaterial> DemoMaterials() { return kMaterials; }

const TKindValues& KindValues(TMaterialKind kind) { return kKinds[size_t(kind)]; }

TPlausibleReading PlausibleReading(TSimRandom& rnd) {
  const TMaterialKind kind = PickKind(rnd);
  const TKindValues& k = KindValues(kind);
  std::vector<const TDemoMaterial*> named;
  for (const TDemoMaterial& m : kMaterials)
    if (m.Kind == kind) named.push_back(&m);
  TPlausibleReading out;
  out.Material = named[rnd.Below(named.size())];
  if ((k.GoalMin || k.GoalMax) && rnd.Percent(35)) {
    // Within half a percent either side, on the bound itself now and then.
    const int bound =
        k.GoalMin && k.GoalMax ? (rnd.Percent(50) ? *k.GoalMin : *k.GoalMax) : (k.GoalMin ? *k.GoalMin : *k.GoalMax);
    out.Value = int16_t(std::clamp<int64_t>(bound + rnd.Range(-5, 5), k.Low, k.High));
  } else {
    out.Value = int16_t(rnd.Range(k.Low, k.High));
  }
  out.Sensor = k.Sensors[rnd.Below(k.SensorCount)];
  out.Count = unsigned(rnd.Range(1, 10));
  return out;
}

std::string DemoGoalsCsv() {
  std::string csv = "material,min,max\n";
  for (const TDemoMaterial& m : kMaterials) {
    if (!m.InGoals) continue;
    const TKindValues& k = KindValues(m.Kind);
    csv += ToUtf8(m.Name) + "," + (k.GoalMin ? Tenths(*k.GoalMin) : "") + "," + (k.GoalMax ? Tenths(*k.GoalMax) : "") +
           "\n";
  }
  return csv;
}

}  // namespace tarn2

#pragma once
// The materials of the simulated meter's plausible archive: what users
// measure on site, by kind, with the readings met there and the bounds such
// readings are usually held against, so that goals set on them give every
// verdict.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/SimRandom.h"

namespace tarn2 {

enum class TMaterialKind { Wood, Concrete, Brick, Bulk };

// Moisture in tenths of a percent, as a result stores it.
struct TKindValues {
  int16_t Low = 0, High = 0;  // every reading of the kind lies here
  std::optional<int16_t> GoalMin, GoalMax;
  std::array<uint8_t, 3> Sensors{};  // the sensor codes used on it
  uint8_t SensorCount = 0;
};

struct TDemoMaterial {
  std::u16string_view Name;
  TMaterialKind Kind;
  bool InGoals = true;  // one material is left without a goal
};

std::span<const TDemoMaterial> DemoMaterials();
const TKindValues& KindValues(TMaterialKind kind);

struct TPlausibleReading {
  const TDemoMaterial* Material = nullptr;
  int16_t Value = 0;
  unsigned Sensor = 0;
  unsigned Count = 1;
};

// One moisture reading: a material (wood most often), a value in its
// kind's range, about a third of them within half a percent of a bound.
TPlausibleReading PlausibleReading(TSimRandom& rnd);

// The goals file of the demonstration: UTF-8, header "material,min,max",
// a row per material with a goal, its kind's bounds with a point as the
// decimal separator, an empty field for no bound.
std::string DemoGoalsCsv();

}  // namespace tarn2

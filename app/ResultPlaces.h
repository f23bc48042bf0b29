#pragma once
// The sites and points the table's results were placed at, as the results
// library knows them: read in one query whenever the results held change,
// then looked up per row in a map by the result's key (the meter's serial,
// the result's date and time and its number), so a table of 65,535 rows
// stays fast. And the placing of a selection, which brings results the
// library does not hold yet in first.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"

namespace tarn2 {

class TWindowLibrary;

class TResultPlaces {
 public:
  struct TPlace {
    std::u16string site, point;
  };
  // The placed results of the meter, from the library; none without one.
  static std::shared_ptr<const TResultPlaces> Read(TWindowLibrary* library, uint16_t serial);

  // Where the result was placed; nullptr when nowhere.
  const TPlace* Of(const TBaseResult& r) const;
  bool Empty() const { return map_.empty(); }
  // The sites, and the points of a site, that the held results are placed at.
  std::vector<std::u16string> Sites() const;
  std::vector<std::u16string> Points(const std::u16string& site) const;

 private:
  static uint64_t Key(uint32_t datetime, uint16_t num) { return uint64_t(datetime) << 16 | num; }
  std::unordered_map<uint64_t, TPlace> map_;
};

// Places the results at a point of a site, making both when missing; the
// results the library does not hold yet go in first, as the meter's. How
// many were placed, or why not in the window's language.
std::variant<int64_t, std::u16string> PlaceResults(TWindowLibrary& library, const TDeviceInfo& meter,
                                                   const std::vector<TArchResult>& results, const std::string& site,
                                                   const std::string& point, TLang lang);

}  // namespace tarn2

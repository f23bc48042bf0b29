/*
 * Reads a meter's placed results from the library once into a map keyed like the rows, so each
 * row's place is one hash lookup; Sites and Points collect sorted distinct names from that map.
 * PlaceResults records the results the library lacks for the meter, re-reads their ids, and
 * assigns them to the site and point. Library failures come back as text in the window's language,
 * not as exceptions.
 */
#include "app/ResultPlaces.h"

#include <algorithm>
#include <set>

#include "app/WindowLibrary.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "library/Library.h"

namespace tarn2 {

namespace {

// The library's ids of the meter's results, by key.
std::unordered_map<uint64_t, int64_t> IdsOf(TLibrary& library, uint16_t serial) {
  TLibraryQuery q;
  q.Serial = serial;
  std::unordered_map<uint64_t, int64_t> ids;
  for (const TLibraryResult& r : library.Query(q))
    ids.emplace(uint64_t(r.Result.data.datetime) << 16 | r.Result.data.Num, r.Id);
  return ids;
}

}  // namespace

std::shared_ptr<const TResultPlaces> TResultPlaces::Read(TWindowLibrary* library, uint16_t serial) {
  auto places = std::make_shared<TResultPlaces>();
  TLibrary* lib = library ? library->Get() : nullptr;
  // Without a library the map stays empty, so Of gives nullptr for every row.
  if (!lib) return places;
  try {
    TLibraryQuery q;
    q.Serial = serial;
    for (const TLibraryResult& r : lib->Query(q))
      if (!r.Site.empty())
        places->map_.emplace(Key(r.Result.data.datetime, r.Result.data.Num),
                             TPlace{FromUtf8(r.Site), FromUtf8(r.Point)});
  } catch (const EInOutError&) {
    // A library that cannot be read now shows no places; downloads say why.
  }
  return places;
}

const TResultPlaces::TPlace* TResultPlaces::Of(const TBaseResult& r) const {
  // Skips hashing the key for every row while nothing is placed.
  if (map_.empty()) return nullptr;
  const auto it = map_.find(Key(r.datetime, r.Num));
  return it == map_.end() ? nullptr : &it->second;
}

std::vector<std::u16string> TResultPlaces::Sites() const {
  std::set<std::u16string> sites;
  // The set sorts the names and drops repeats, so the list is ascending and has each site once.
  for (const auto& [key, place] : map_) sites.insert(place.site);
  return {sites.begin(), sites.end()};
}

std::vector<std::u16string> TResultPlaces::Points(const std::u16string& site) const {
  std::set<std::u16string> points;
  for (const auto& [key, place] : map_)
    if (place.site == site) points.insert(place.point);
  return {points.begin(), points.end()};
}

std::variant<int64_t, std::u16string> PlaceResults(TWindowLibrary& library, const TDeviceInfo& meter,
                                                   const std::vector<TArchResult>& results, const std::string& site,
                                                   const std::string& point, TLang lang) {
  if (!library.Get()) {
    library.TakeNote(lang);  // said here
    return library.FailureText(lang, false);
  }
  TLibrary& lib = *library.Get();
  try {
    std::unordered_map<uint64_t, int64_t> ids = IdsOf(lib, meter.SerialNumber);
    const auto key = [](const TArchResult& r) { return uint64_t(r.data.datetime) << 16 | r.data.Num; };
    std::vector<TArchResult> missing;
    for (const TArchResult& r : results)
      if (!ids.count(key(r))) missing.push_back(r);
    if (!missing.empty()) {
      TWindowLibrary::TRecordResult r = library.Record(meter, "TARN-2.Connect", missing, lang);
      if (std::u16string* why = std::get_if<std::u16string>(&r)) return std::move(*why);
      // Read again so the newly recorded results have ids; any still missing are skipped below.
      ids = IdsOf(lib, meter.SerialNumber);
    }
    std::vector<int64_t> chosen;
    for (const TArchResult& r : results)
      if (const auto it = ids.find(key(r)); it != ids.end()) chosen.push_back(it->second);
    // Rows with the same key give the same id, so duplicates are dropped before assigning.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return lib.Assign(site, point, chosen);
  } catch (const EInOutError& e) {
    return LibraryErrorText(e, lang);
  }
}

}  // namespace tarn2

/*
 * Builds what the simulated meter serves and stores. A seeded generator draws records from one
 * TSimRandom, numbers them by Idx with wrap-around, and gives each its check last. Fixed factories
 * fill the identity, the names table and the coefficient groups. A reader and a writer move
 * records through the archive file layout of identity, count and entries. The same count, seed,
 * first Idx and kind of values give the same archive, because every draw comes from the one
 * generator in a fixed order.
 */
#include "sim/SimArchive.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/ByteIO.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "sim/DemoMaterials.h"
#include "sim/SimRandom.h"

namespace tarn2 {

// The cast wraps. For 100 records this gives 65536 - 50 = 65486, so Idx 65486..65535 hold the
// first 50 and 0..49 hold the rest. For 0 or 1 record it gives 65536, which wraps to 0.
uint16_t DefaultFirstIdx(size_t count) { return uint16_t(65536 - count / 2); }

// The uint16_t cast does the mod 65536: firstIdx 65534 gives Idx 65534, 65535, 0, 1 and so on.
void NumberArchive(std::vector<TBaseResult>& records, uint16_t firstIdx) {
  for (size_t i = 0; i < records.size(); ++i) records[i].Idx = uint16_t(firstIdx + i);
}

bool HasUniqueIdx(const std::vector<TBaseResult>& records) {
  // One flag per possible Idx value, so the check is one pass over the records whatever their Idx.
  // An empty list counts as unique.
  std::vector<bool> seen(65536, false);
  for (const TBaseResult& r : records) {
    if (seen[r.Idx]) return false;
    seen[r.Idx] = true;
  }
  return true;
}

namespace {

// Material names as the meter's users type them: Russian, Latin, a name
// that fills all 25 bytes (no NUL), a 24-character one and an empty one.
const std::u16string_view kResultNames[] = {
    u"Береза",
    u"Сосна",
    u"Ель обыкновенная",
    u"Дуб",
    u"Лиственница сибирская",
    u"Бетон М300",
    u"Кирпич керамический",
    u"Песок речной",
    u"Ёлка",
    u"Oak",
    u"Pine board 40mm",
    u"Пиломатериал хвойный №123",  // 25 characters
    u"ABCDEFGHIJKLMNOPQRSTUVWXY",  // 25 characters
    u"Gypsum plasterboard 12.5m",  // 25 characters
    u"Древесностружечная плита",   // 24 characters
    u"",
};

void SetName(std::array<uint8_t, TBaseResult::kNameSize>& field, std::u16string_view name) {
  const std::string bytes = ToCp1251(name);
  // The field is zeroed before the copy. A shorter name therefore ends in NULs, a name of exactly
  // the field's size has none, and a longer one is cut to the field.
  field.fill(0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
}

// Kind, sensor, count, value and name of a result whose kind bit is drawn.
void FullRangeValues(TSimRandom& rnd, bool grad, TBaseResult& r) {
  const unsigned sensor = unsigned(rnd.Below(4));
  const unsigned repeats = unsigned(rnd.Below(32));
  // The flags byte holds the kind in bit 0, the sensor (0..3) in bits 1-2 and the repeat count
  // (0..31) in bits 3-7. The largest value, 1 | 6 | 248 = 255, still fits.
  r.flags = uint8_t((grad ? 1 : 0) | (sensor << 1) | (repeats << 3));
  // One value in 25 is a 16-bit extreme, with either end equally likely. The rest fall in their
  // kind's own range.
  if (rnd.Percent(4))
    r.data = rnd.Percent(50) ? int16_t(-32768) : int16_t(32767);
  else if (grad)
    r.data = int16_t(rnd.Range(-2000, 30000));
  else
    r.data = int16_t(rnd.Range(-50, 1200));
  // Records with grad false always get a name. With grad true only half do, and the rest keep the
  // name a default TBaseResult has.
  if (!grad || rnd.Percent(50)) SetName(r.MatName, kResultNames[rnd.Below(std::size(kResultNames))]);
}

void PlausibleValues(TSimRandom& rnd, bool grad, TBaseResult& r) {
  if (grad) {
    // dT of 2 to 200 us; half of them carry a material's name.
    const unsigned sensor = unsigned(rnd.Below(4));
    r.flags = uint8_t(1 | (sensor << 1) | (unsigned(rnd.Range(1, 10)) << 3));
    r.data = int16_t(rnd.Range(200, 20000));
    const std::span<const TDemoMaterial> named = DemoMaterials();
    if (rnd.Percent(50)) SetName(r.MatName, named[rnd.Below(named.size())].Name);
    return;
  }
  // The kind bit stays clear here. The reading supplies sensor, count, value and material, so
  // these records always carry a name.
  const TPlausibleReading reading = PlausibleReading(rnd);
  r.flags = uint8_t((reading.Sensor << 1) | (reading.Count << 3));
  r.data = reading.Value;
  SetName(r.MatName, reading.Material->Name);
}

// Encodes the finished record and takes a CRC over 9 words of its image, so it has to run after
// every other field, Idx included, has its final value.
uint32_t RecordCheck(const TBaseResult& r) {
  uint8_t image[TBaseResult::kSize];
  r.Encode(image);
  return CRC32Words(image, 9);
}

}  // namespace

std::vector<TBaseResult> GenerateArchive(size_t count, uint64_t seed, uint16_t firstIdx, TSimValues values) {
  // Larger counts are cut to kMaxSimArchive, which keeps every Idx distinct after numbering.
  count = std::min(count, kMaxSimArchive);
  TSimRandom rnd(seed);
  std::vector<TBaseResult> out;
  out.reserve(count);

  // Three years from March 2021, with a seeded start within the first month.
  const int64_t span = 3 * 365 * 86400LL;
  int64_t when = DateTimeToDevSecs(TDateTime{2021, 3, 1, 8, 0, 0, 0}) + rnd.Range(0, 30 * 86400);
  // Spreads the results over the three years. For 1000 results the gap is 94,608,000 / 1000 =
  // 94,608 s, and steps drawn from 1 to twice that average about the same. max(count, 1) keeps a
  // count of 0 from dividing by zero.
  const int64_t meanStep = std::max<int64_t>(1, span / int64_t(std::max<size_t>(count, 1)));
  uint16_t num = uint16_t(rnd.Range(1, 5000));

  for (size_t i = 0; i < count; ++i) {
    // About one record in 50 after the first copies either the last record or a random earlier
    // one. Neither when nor num moves, so the next new record continues from the last one drawn.
    if (!out.empty() && rnd.Percent(2)) {
      // An exact duplicate: the meter stored the same measurement twice.
      TBaseResult dup = rnd.Percent(50) ? out.back() : out[rnd.Below(out.size())];
      out.push_back(dup);
      continue;
    }
    TBaseResult r;
    // The first record keeps the start time and start number. Each later one steps num by one, and
    // one in 25 keeps the previous second, giving equal datetimes with different Num.
    if (!out.empty()) {
      if (rnd.Percent(4))
        ;  // same second, next number
      else
        when += rnd.Range(1, 2 * meanStep);
      ++num;
    }
    r.datetime = uint32_t(when);
    r.Num = num;
    // One result in four is of the grad kind.
    const bool grad = rnd.Percent(25);
    if (values == TSimValues::FullRange)
      FullRangeValues(rnd, grad, r);
    else
      PlausibleValues(rnd, grad, r);
    out.push_back(r);
  }
  // Idx is assigned only now, so each copied duplicate gets its own Idx, and the checks computed
  // next see the final numbering.
  NumberArchive(out, firstIdx);
  for (TBaseResult& r : out) r.CRC = RecordCheck(r);
  return out;
}

std::vector<TBaseResult> GenerateArchive(size_t count, uint64_t seed, TSimValues values) {
  // The first Idx comes from the clamped count, the same count the other overload generates.
  return GenerateArchive(count, seed, DefaultFirstIdx(std::min(count, kMaxSimArchive)), values);
}

TDeviceInfo SimDeviceInfo(uint16_t serial) {
  TDeviceInfo info;
  // These identity values are fixed; only the serial comes from the caller. The version texts are
  // copied byte for byte into the start of their arrays, with no terminator added.
  info.StructVersion = 1;
  info.DevType = 1;
  info.DevVersion = dev2;
  info.SerialNumber = serial;
  info.FabricationYear = 24;
  info.FabricationWeek = 17;
  info.FirmwareCRC = 0x5A17C0DE;
  const std::string_view soft = "2.04.17";
  const std::string_view hard = "TARN-2 rev.C (simulated)";
  std::copy(soft.begin(), soft.end(), info.SoftVersion.begin());
  std::copy(hard.begin(), hard.end(), info.HardVersion.begin());
  return info;
}

TMatNames SimMatNames() {
  static const std::u16string_view names[TMatNames::kEntries] = {
      u"Береза",       u"Сосна",   u"Ель",
      u"Осина",        u"Липа",    u"Ольха черная",
      u"Кедр",         u"Ясень",   u"Клен остролистный",
      u"Тополь",       u"Larch",   u"Beech",
      u"Фанера ФК",    u"МДФ",     u"ОСП-3",
      u"Брус клееный", u"Вагонка", u"Пиломатериал хвойный №12",  // 24 characters
      u"Material 19",  u"",
  };
  TMatNames t;
  for (int i = 0; i < TMatNames::kEntries; ++i) {
    const std::string bytes = ToCp1251(names[i]);
    // At most kEntrySize - 1 bytes of each CP1251 name are copied, so the last byte of an entry is
    // never written here. The empty last name copies nothing.
    std::copy_n(bytes.begin(), std::min(bytes.size(), TMatNames::kEntrySize - 1), t.Entry(i));
  }
  return t;
}

TMatCoeffs SimMatCoeffs() {
  static constexpr int kCounts[kCoeffGroups] = {15, 13, 3, 14, 20};
  // c{} zeroes every group first, so counts and coefficients past a group's count stay zero.
  TMatCoeffs c{};
  for (int g = 0; g < kCoeffGroups; ++g) {
    c[size_t(g)].count = kCounts[g];
    for (int m = 0; m < kCounts[g]; ++m)
      for (int s = 0; s < TCoeffGroup::kSensors; ++s) {
        // A cubic of the raw reading: offset, gain and two small terms.
        const float base = float(g + 1) * 0.25f + float(m) * 0.0625f + float(s) * 0.5f;
        // base is at least 0.25 (g = 0, m = 0, s = 0), so the third term never divides by zero.
        // For g = 1, m = 2, s = 1, base = 0.5 + 0.125 + 0.5 = 1.125, which gives an offset of
        // -0.375 and a gain of 0.151875.
        c[size_t(g)].At(m, s, 0) = -1.5f + base;
        c[size_t(g)].At(m, s, 1) = 0.135f * base;
        c[size_t(g)].At(m, s, 2) = -4.01e-2f / base;
        c[size_t(g)].At(m, s, 3) = 2.12e-4f * float(m + 1);
      }
  }
  return c;
}

// The layout read is the identity image and a 4-byte count, then for each entry a record image, a
// 4-byte word that is not read, a 4-byte comment length in 2-byte units, and the comment.
bool ReadArchiveFile(const std::filesystem::path& path, TArchiveFileContents& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  in.seekg(0, std::ios::end);
  const int64_t fileSize = int64_t(in.tellg());
  in.seekg(0, std::ios::beg);
  int64_t pos = 0;
  // Each read is checked against the bytes left before it is made, so a truncated file fails
  // instead of reading past its end.
  auto read = [&](uint8_t* to, int64_t n) {
    if (n > fileSize - pos) return false;
    in.read(reinterpret_cast<char*>(to), std::streamsize(n));
    if (in.gcount() != std::streamsize(n)) return false;
    pos += n;
    return true;
  };

  uint8_t head[TDeviceInfo::kSize + 4];
  if (!read(head, sizeof head)) {
    error = "the file ends inside its header";
    return false;
  }
  out.Info = TDeviceInfo::Decode(head);
  // A count of zero or less leaves the list empty, and the call succeeds.
  const int32_t count = GetI32(head + TDeviceInfo::kSize);
  out.Results.clear();
  // Every entry takes at least 48 bytes, which bounds what is worth reserving.
  if (count > 0) out.Results.reserve(size_t(std::min<int64_t>(count, (fileSize - pos) / 48 + 1)));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[TBaseResult::kSize + 8];
    // On failure, out keeps the identity and the entries read before the failing one.
    if (!read(entry, sizeof entry)) {
      error = "the file ends inside entry " + std::to_string(i + 1) + " of " + std::to_string(count);
      return false;
    }
    const int32_t len = GetI32(entry + TBaseResult::kSize + 4);
    if (len > 0) {
      // A length of zero or less means no comment. Otherwise 2 * len bytes are skipped, computed
      // in 64 bits so a large length cannot overflow before the check.
      const int64_t bytes = 2 * int64_t(len);
      if (bytes > fileSize - pos) {
        error = "the comment of entry " + std::to_string(i + 1) + " runs past the end of the file";
        return false;
      }
      in.seekg(std::streamoff(bytes), std::ios::cur);
      pos += bytes;
    }
    out.Results.push_back(TBaseResult::Decode(entry));
  }
  return true;
}

bool WriteArchiveFile(const std::filesystem::path& path, const TDeviceInfo& info,
                      const std::vector<TBaseResult>& results, std::string& error) {
  // The buffer starts zeroed, which makes each entry's reserved word and comment length zero. The
  // whole file is built in memory and written in one call.
  std::vector<uint8_t> bytes(TDeviceInfo::kSize + 4 + results.size() * (TBaseResult::kSize + 8), 0);
  info.Encode(bytes.data());
  PutI32(&bytes[TDeviceInfo::kSize], int32_t(results.size()));
  uint8_t* at = bytes.data() + TDeviceInfo::kSize + 4;
  for (const TBaseResult& r : results) {
    r.Encode(at);  // then a zero reserved word and a zero comment length
    at += TBaseResult::kSize + 8;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  // Checked after close, so a failed open, write or flush all end up here.
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace tarn2

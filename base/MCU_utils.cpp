/*
 * Meter-side codecs: a nibble-table CRC-32 over little-endian words, conversions between calendar
 * dates and the meter's seconds-since-2000 count, and short date and time texts. Inside its exact
 * range, seconds become a date through the meter's March-based routine; outside it, and for every
 * PC date, the civil-day algorithms are used.
 */
#include "base/MCU_utils.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/ByteIO.h"
#include "base/System.h"

namespace tarn2 {
namespace {

// Entry i is i in the top nibble, shifted through four polynomial steps, so one lookup advances
// the CRC by four bits.
constexpr std::array<uint32_t, 16> MakeNibbleTable() {
  std::array<uint32_t, 16> t{};
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t c = i << 28;
    for (int b = 0; b < 4; ++b) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcNibbles = MakeNibbleTable();
// Entry 1 is the polynomial itself: 0x10000000 shifted four times overflows exactly once.
static_assert(kCrcNibbles[1] == 0x04C11DB7u && kCrcNibbles[15] == 0x384FBDBDu);

constexpr uint32_t kSecsPerDay = 86400;
constexpr uint32_t kFirstExact = 5184000;     // 2000-03-01 00:00:00
constexpr uint32_t kLastExact = 3160857599u;  // 2100-02-28 23:59:59
constexpr std::array<uint32_t, 12> kDaysInMonthFromMarch = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 29};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the previous year in a year that starts in March, so the leap
  // day comes at its end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = int64_t(yoe) + era * 400 + (m <= 2);
}

// The meter's own March-based routine, exact from 2000-03-01 to 2100-02-28.
TDevDateTime MarchYearConversion(uint32_t secs) {
  // Day 0 becomes 2000-03-01; 5184000 is 60 days of 86400 seconds.
  uint32_t t = secs - 5184000u;
  uint32_t days = t / kSecsPerDay;
  const uint32_t sod = t % kSecsPerDay;
  uint32_t q = days / 1461;
  if (q == 25) q = 24;
  days -= 1461 * q;
  uint32_t y = days / 365;
  // The last day of a four-year block is its leap day: days 1460 gives y 4, clamped to 3, leaving
  // days 365, which the month loop turns into February 29.
  if (y == 4) y = 3;
  days -= 365 * y;
  uint32_t year = 4 * q + y;
  uint32_t m = 0;
  while (m < 12 && days >= kDaysInMonthFromMarch[m]) days -= kDaysInMonthFromMarch[m++];
  // Turns the March-based index into a calendar month from 0: March (index 0) becomes 2, while
  // January (index 10) becomes 0 in the next year.
  m += 2;
  if (m >= 12) {
    m -= 12;
    ++year;
  }
  TDevDateTime r;
  r.Year = int8_t(year);
  r.Month = int8_t(m + 1);
  r.Day = int8_t(days + 1);
  r.Hour = int8_t(sod / 3600);
  r.Minute = int8_t((sod / 60) % 60);
  r.Second = int8_t(sod % 60);
  return r;
}

}  // namespace

uint32_t CRC32Words(const uint8_t* data, size_t words) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < words; ++i) {
    crc ^= GetU32(data + 4 * i);
    // Eight lookups pass the whole 32-bit word through the CRC, most significant nibble first.
    for (int n = 0; n < 8; ++n) crc = (crc << 4) ^ kCrcNibbles[crc >> 28];
  }
  return crc;
}

int64_t DateTimeToDevSecs(const TDateTime& t) {
  const int64_t days = DaysFromCivil(t.Year, unsigned(t.Month), unsigned(t.Day));
  const int64_t unix = days * kSecsPerDay + int64_t(t.Hour) * 3600 + int64_t(t.Minute) * 60 + t.Second;
  // 946684800 is the Unix time of 2000-01-01 00:00:00; dates before it give negative counts.
  return unix - 946684800;
}

TDevDateTime DevSecsToDevDateTime(uint32_t secs) {
  if (secs >= kFirstExact && secs <= kLastExact) return MarchYearConversion(secs);
  // Outside the meter's exact range: plain calendar arithmetic. Years beyond
  // the int8 field wrap as the field does.
  const int64_t days = int64_t(secs / kSecsPerDay) + DaysFromCivil(2000, 1, 1);
  const uint32_t sod = secs % kSecsPerDay;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  TDevDateTime r;
  r.Year = int8_t(uint8_t(y - 2000));
  r.Month = int8_t(m);
  r.Day = int8_t(d);
  r.Hour = int8_t(sod / 3600);
  r.Minute = int8_t((sod / 60) % 60);
  r.Second = int8_t(sod % 60);
  return r;
}

std::string DevDateToStr(const TDevDateTime& t) {
  char buf[32];
  // %.2d pads to two digits, so day 5 of month 3 in year 24 reads 05.03.2024.
  std::snprintf(buf, sizeof buf, "%.2d.%.2d.%d", int(t.Day), int(t.Month), 2000 + int(t.Year));
  return buf;
}

std::string DevTimeToStr(const TDevDateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2d:%.2d", int(t.Hour), int(t.Minute));
  return buf;
}

TDateTime NowLocal() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t tt = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  LocalTime(tt, tm);
  TDateTime r;
  r.Year = tm.tm_year + 1900;
  r.Month = tm.tm_mon + 1;
  r.Day = tm.tm_mday;
  r.Hour = tm.tm_hour;
  r.Minute = tm.tm_min;
  r.Second = tm.tm_sec;
  return r;
}

}  // namespace tarn2

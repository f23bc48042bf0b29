#pragma once
// Meter-side codecs: the word CRC of request frames, the meter clock
// (seconds since 2000-01-01 00:00:00 local wall-clock time) and its texts.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarn2 {

// Broken-down meter date and time; Year counts from 2000.
struct TDevDateTime {
  int8_t Year = 0;
  int8_t Month = 0;
  int8_t Day = 0;
  int8_t Hour = 0;
  int8_t Minute = 0;
  int8_t Second = 0;
  bool operator==(const TDevDateTime&) const = default;
};

// A plain calendar date-time value as the PC's wall clock shows it.
struct TDateTime {
  int Year = 2000;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int MSec = 0;
};

// CRC-32 (poly 0x04C11DB7, init all ones, no reflection, no final xor) fed
// one little-endian 32-bit word at a time.
uint32_t CRC32Words(const uint8_t* data, size_t words);

int64_t DateTimeToDevSecs(const TDateTime& t);
TDevDateTime DevSecsToDevDateTime(uint32_t secs);
std::string DevDateToStr(const TDevDateTime& t);  // "dd.mm.yyyy"
std::string DevTimeToStr(const TDevDateTime& t);  // "hh:mm"

// The PC's current local wall-clock time.
TDateTime NowLocal();

}  // namespace tarn2

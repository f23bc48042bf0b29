/*
 * Checks the meter helpers: a CRC taken over 32-bit words, and turning the meter's second count
 * into a date and time and back, as well as the date and time texts. Second counts are traced both
 * inside the meter's exact range and just outside it at each end. A day-by-day sweep shows that
 * the meter's conversion and the plain calendar agree across the whole range.
 */
#include "base/MCU_utils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarn2 {
namespace {

// CRC32Words takes a count of 4-byte words, not bytes, so every length here is a multiple of 4.
// With zero words the result is 0xFFFFFFFF.
TEST(CRC32Words, KnownVectors) {
  struct Case {
    const char* bytes;
    size_t len;
    uint32_t crc;
  } cases[] = {
      {"abcd", 4, 0xA62F1C36u},
      {"abcdefgh", 8, 0x18C4859Cu},
      {"\x80\x0E\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 12, 0xD5E3FBA0u},
      {"", 0, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CRC32Words(reinterpret_cast<const uint8_t*>(c.bytes), c.len / 4), c.crc) << c.len;
  }
}

// Seconds count from 01.01.2000 00:00 (the case with 0 seconds gives that date). Year in
// TDevDateTime is years since 2000, so 24 means 2024. The fields run year, month, day, hour,
// minute, second.
struct DateCase {
  uint32_t secs;
  TDevDateTime dt;
  const char* date;
  const char* time;
};

class DevSecsConversion : public ::testing::TestWithParam<DateCase> {};

TEST_P(DevSecsConversion, GivesDateAndTexts) {
  const DateCase& c = GetParam();
  const TDevDateTime dt = DevSecsToDevDateTime(c.secs);
  EXPECT_EQ(dt, c.dt);
  EXPECT_EQ(DevDateToStr(dt), c.date);
  EXPECT_EQ(DevTimeToStr(dt), c.time);
}

// Worked number: 5184000 / 86400 = 60 days, that is 31 of January plus 29 of February 2000, which
// gives 01.03.2000. 31622400 = 366 × 86400 is the first second of 2001, and 31622399 is the last
// second of 2000.
INSTANTIATE_TEST_SUITE_P(Values, DevSecsConversion,
                         ::testing::Values(DateCase{5184000, {0, 3, 1, 0, 0, 0}, "01.03.2000", "00:00"},
                                           DateCase{762523200, {24, 2, 29, 12, 0, 0}, "29.02.2024", "12:00"},
                                           DateCase{769268730, {24, 5, 17, 13, 45, 30}, "17.05.2024", "13:45"},
                                           DateCase{31622399, {0, 12, 31, 23, 59, 59}, "31.12.2000", "23:59"},
                                           DateCase{31622400, {1, 1, 1, 0, 0, 0}, "01.01.2001", "00:00"},
                                           DateCase{3160857599u, {100, 2, 28, 23, 59, 59}, "28.02.2100", "23:59"},
                                           // Outside the meter's exact range: plain calendar dates.
                                           DateCase{0, {0, 1, 1, 0, 0, 0}, "01.01.2000", "00:00"},
                                           DateCase{5183999, {0, 2, 29, 23, 59, 59}, "29.02.2000", "23:59"},
                                           DateCase{3160857600u, {100, 3, 1, 0, 0, 0}, "01.03.2100", "00:00"},
                                           DateCase{4009999999u, {127, 1, 27, 0, 53, 19}, "27.01.2127", "00:53"}));

TEST(DevSecsConversion, MatchesCalendarOnEveryDayOfTheExactRange) {
  // The meter's routine and the plain calendar agree inside the range, so
  // the switch between them at its ends shows no seam.
  for (uint32_t s = 5184000; s <= 3160857599u - 86399; s += 86400) {
    const TDevDateTime a = DevSecsToDevDateTime(s);
    // DateTimeToDevSecs takes the full year, so 2000 is added back. The time is zeroed because s
    // is always a midnight.
    const int64_t back = DateTimeToDevSecs({2000 + a.Year, a.Month, a.Day, 0, 0, 0, 0});
    ASSERT_EQ(back, int64_t(s)) << s;
  }
}

TEST(DateTimeToDevSecs, DropsMilliseconds) {
  // 999 ms still gives the same second, so milliseconds are cut off, not rounded. A moment before
  // 2000 gives a negative count.
  EXPECT_EQ(DateTimeToDevSecs({2024, 5, 17, 13, 45, 30, 999}), 769268730);
  EXPECT_EQ(DateTimeToDevSecs({2000, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(DateTimeToDevSecs({1999, 12, 31, 23, 59, 59, 0}), -1);
}

TEST(DevDateToStr, ReadsFieldsAsSignedBytes) {
  // A year field of −1 prints as 1999, so the fields are read as signed.
  EXPECT_EQ(DevDateToStr({-1, 1, 2, 0, 0, 0}), "02.01.1999");
  EXPECT_EQ(DevTimeToStr({0, 0, 0, 7, 5, 0}), "07:05");
}

}  // namespace
}  // namespace tarn2

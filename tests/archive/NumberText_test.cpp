/*
 * Checks the number texts. Moisture in tenths and ΔT in hundredths are rounded to a set count of
 * significant digits and switch to scientific form once the integer part outgrows it. Coefficients
 * use four-digit scientific form, and coefficient text is parsed back. The decimal separator is a
 * setting shared by all of these, so every test puts '.' back when it ends.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "archive/NumberText.h"
#include "base/Errors.h"

namespace tarn2 {
namespace {

// Restores the program's separator after each test.
class NumberTextTest : public testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator(u'.'); }
};

struct ValueCase {
  int16_t data;
  std::u16string text;
};

// Data is in tenths: 1235 is 123.5, which at three significant digits rounds away from zero to 124
// and is shown with its one decimal as 124.0. Likewise -1235 gives -124.0.
TEST_F(NumberTextTest, MoistureHasOneDecimalAndAtMostThreeSignificantDigits) {
  const ValueCase cases[] = {
      {0, u"0.0"},
      {5, u"0.5"},
      {-5, u"-0.5"},
      {-15, u"-1.5"},
      {123, u"12.3"},
      {999, u"99.9"},
      {1000, u"100.0"},
      {1234, u"123.0"},
      {1235, u"124.0"},
      {-1235, u"-124.0"},
      {9994, u"999.0"},
      {-9994, u"-999.0"},
      // 999.5 rounds to 1000, four integer digits: scientific.
      {9995, u"1.00E+03"},
      {10000, u"1.00E+03"},
      {12345, u"1.23E+03"},
      {12350, u"1.24E+03"},
      {32767, u"3.28E+03"},
      {-32768, u"-3.28E+03"},
      {-10049, u"-1.00E+03"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(MoistureText(c.data), c.text);
  }
}

// Data is in hundredths, with four significant digits and two decimals. 12345 is 123.45, rounded
// to 123.5 and shown as 123.50. 10005 is 100.05 and gives 100.10, while 10004 gives 100.00.
TEST_F(NumberTextTest, DeltaTHasTwoDecimalsAndAtMostFourSignificantDigits) {
  const ValueCase cases[] = {
      {0, u"0.00"},       {1, u"0.01"},         {-1, u"-0.01"},     {-500, u"-5.00"},   {1234, u"12.34"},
      {9999, u"99.99"},   {10000, u"100.00"},   {12344, u"123.40"}, {12345, u"123.50"}, {-12345, u"-123.50"},
      {32767, u"327.70"}, {-32768, u"-327.70"}, {10005, u"100.10"}, {10004, u"100.00"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(DeltaTText(c.data), c.text);
  }
}

// FormatScaled takes the units, their decimals and the significant digits, writes into buf and
// returns the length. 999949 at two decimals is 9999.49, four digits, so 9999.00; 999950 rounds to
// 10000, five digits, so it turns scientific. INT64_MAX at precision 18 is 922337203685477580.7,
// rounded to ...581 and shown with one decimal.
TEST_F(NumberTextTest, ValuesPastTheDigitLimitAreScientific) {
  const struct {
    int64_t units;
    int decimals, precision;
    std::u16string text;
  } cases[] = {
      {999949, 2, 4, u"9999.00"},        {999950, 2, 4, u"1.000E+04"},    {1000000, 2, 4, u"1.000E+04"},
      {-123456789, 2, 4, u"-1.235E+06"}, {INT64_MIN, 0, 3, u"-9.22E+18"}, {INT64_MAX, 1, 18, u"922337203685477581.0"},
  };
  for (const auto& c : cases) {
    char16_t buf[kNumberTextMax];
    EXPECT_EQ(std::u16string(buf, FormatScaled(c.units, c.decimals, c.precision, buf)), c.text) << c.units;
  }
}

TEST_F(NumberTextTest, TextsUseTheLocaleSeparator) {
  SetDecimalSeparator(u',');
  EXPECT_EQ(MoistureText(-15), u"-1,5");
  EXPECT_EQ(MoistureText(12345), u"1,23E+03");
  EXPECT_EQ(DeltaTText(32767), u"327,70");
  EXPECT_EQ(CoeffText(0.000212f), u"2,120E-04");
  float v = 0;
  EXPECT_TRUE(TryParseCoeff(u"1,5E-01", v));
  EXPECT_FLOAT_EQ(v, 0.15f);
  EXPECT_FALSE(TryParseCoeff(u"1.5", v));  // only the locale's separator
}

// Digits, signs, exponent letters, whitespace and NUL would clash with number text. Each one is
// refused, and the separator goes back to '.', not to the ',' set just before.
TEST_F(NumberTextTest, SeparatorsThatWouldMakeNumbersAmbiguousAreRefused) {
  for (char16_t bad : {u'5', u'-', u'+', u'E', u'e', u' ', u'\t', u'\0'}) {
    SetDecimalSeparator(u',');
    SetDecimalSeparator(bad);
    EXPECT_EQ(DecimalSeparator(), u'.') << int(bad);
  }
}

// 12345 gives 1.234E+04 and not 1.235, so this tie goes down, unlike the moisture and ΔT texts.
// The smallest float, 1e-45f, prints as 1.401E-45, and NaN and the infinities print as words.
TEST_F(NumberTextTest, CoefficientsHaveFourSignificantDigitsAndATwoDigitExponent) {
  const struct {
    float value;
    std::u16string text;
  } cases[] = {
      {0.000212f, u"2.120E-04"},  {-0.0401f, u"-4.010E-02"}, {0.0f, u"0.000E+00"}, {0.135f, u"1.350E-01"},
      {-5.9e-05f, u"-5.900E-05"}, {-0.722f, u"-7.220E-01"},  {1.0f, u"1.000E+00"}, {12345.0f, u"1.234E+04"},
      {1e-45f, u"1.401E-45"},     {FLT_MAX, u"3.403E+38"},   {NAN, u"NAN"},        {INFINITY, u"INF"},
      {-INFINITY, u"-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(CoeffText(c.value), c.text) << c.value;
}

// Spaces or tabs around the number, a leading sign, a missing integer or fraction part, either
// exponent letter and leading zeros are all accepted. Values too small for float read as 0, and
// exponent digits of any length are read as a number, so 1e0000000000000000000001 is 10.
TEST_F(NumberTextTest, ParsesNumbersInTheLocaleFormat) {
  const struct {
    std::u16string text;
    float value;
  } cases[] = {
      {u"2.120E-04", 0.000212f},
      {u"1", 1.0f},
      {u"-1.5", -1.5f},
      {u"+2", 2.0f},
      {u".5", 0.5f},
      {u"5.", 5.0f},
      {u"1e3", 1000.0f},
      {u"1E+3", 1000.0f},
      {u"-4.010E-02", -0.0401f},
      {u"0.000E+00", 0.0f},
      {u"  7.25  ", 7.25f},
      {u"\t3\t", 3.0f},
      {u"1e-50", 0.0f},
      {u"1e-400", 0.0f},
      {u"3.4028234e38", FLT_MAX},
      {u"007", 7.0f},
      {u"0.1", 0.1f},
      {u"1e0000000000000000000001", 10.0f},
  };
  for (const auto& c : cases) {
    float v = -99;
    EXPECT_TRUE(TryParseCoeff(c.text, v)) << testing::PrintToString(c.text);
    EXPECT_EQ(v, c.value) << testing::PrintToString(c.text);
  }
}

TEST_F(NumberTextTest, WhatItShowsForNonNumbersIsTakenBack) {
  float v = 0;
  EXPECT_TRUE(TryParseCoeff(u"NAN", v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_TRUE(TryParseCoeff(u"-INF", v));
  EXPECT_EQ(v, -INFINITY);
  EXPECT_TRUE(TryParseCoeff(u"inf", v));
  EXPECT_EQ(v, INFINITY);
}

// Values past FLT_MAX, such as 1e39 and 3.5e38, are refused, while underflow is not. Hex, the word
// infinity, a non-ASCII digit, doubled signs, inner spaces and partial exponents are refused too.
TEST_F(NumberTextTest, RefusesTextsThatAreNotNumbers) {
  const std::u16string cases[] = {
      u"",     u" ",     u"abc",   u"1,5",      u"1.5.2", u"1e",  u"e5", u".", u"-",   u"1 2", u"0x10",
      u"1e39", u"-1e39", u"1e400", u"infinity", u"1e+",   u"--1", u"1-", u"١", u"12a", u"+-1", u"3.5e38",
  };
  for (const std::u16string& text : cases) {
    float v = 42;
    EXPECT_FALSE(TryParseCoeff(text, v)) << testing::PrintToString(text);
    EXPECT_EQ(v, 42) << "a refused text leaves the value alone";
  }
}

// ParseCoeff throws EConvertError whose message quotes the text as given, spaces and all, even
// when it is empty.
TEST_F(NumberTextTest, ConversionErrorNamesTheText) {
  const struct {
    std::u16string text;
    const char* message;
  } cases[] = {
      {u"abc", "'abc' is not a valid floating point value"},
      {u"", "'' is not a valid floating point value"},
      {u" один ", "' один ' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    try {
      ParseCoeff(c.text);
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tarn2

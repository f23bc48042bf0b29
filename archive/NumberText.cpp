/*
 * Turns integer readings scaled by a power of ten into text rounded to a number of significant
 * digits, fixed or in E notation when the integer part needs more digits than that.
 * Single-precision coefficients go to scientific text and back. Formatting and parsing read the
 * one separator kept in gDecimalSeparator, so what CoeffText writes parses back under the same
 * setting; parsing rejects text that would round to infinity in single precision.
 */
#include "archive/NumberText.h"

#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "base/Errors.h"
#include "base/Utf.h"

namespace tarn2 {
namespace {

// Only the character itself is shared, so relaxed loads and stores suffice.
std::atomic<char16_t> gDecimalSeparator{u'.'};

// Rejects characters the parser already reads as part of a number: SetDecimalSeparator(u',') is
// kept, SetDecimalSeparator(u'5') falls back to '.'.
bool CanSeparate(char16_t c) {
  if (c == 0 || c == u' ' || c == u'\t' || c == u'+' || c == u'-' || c == u'e' || c == u'E') return false;
  return !(c >= u'0' && c <= u'9');
}

// Indexed by len - precision, at most 19, since a 64-bit value has at most 20 digits and precision
// is at least 1.
constexpr uint64_t kPow10[] = {1ull,
                               10ull,
                               100ull,
                               1000ull,
                               10000ull,
                               100000ull,
                               1000000ull,
                               10000000ull,
                               100000000ull,
                               1000000000ull,
                               10000000000ull,
                               100000000000ull,
                               1000000000000ull,
                               10000000000000ull,
                               100000000000000ull,
                               1000000000000000ull,
                               10000000000000000ull,
                               100000000000000000ull,
                               1000000000000000000ull,
                               10000000000000000000ull};

// Decimal digits of v, most significant first; returns their number.
int Digits(uint64_t v, char* d) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  for (int i = 0; i < n; ++i) d[i] = tmp[n - 1 - i];
  return n;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

bool EqualsNoCase(std::u16string_view s, std::u16string_view word) {
  if (s.size() != word.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (Upper(s[i]) != word[i]) return false;
  return true;
}

}  // namespace

void SetDecimalSeparator(char16_t sep) {
  gDecimalSeparator.store(CanSeparate(sep) ? sep : u'.', std::memory_order_relaxed);
}

char16_t DecimalSeparator() { return gDecimalSeparator.load(std::memory_order_relaxed); }

size_t FormatScaled(int64_t units, int decimals, int precision, char16_t* out) {
  // Digits of both and of the value stay well inside the 64-bit range.
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  const char16_t sep = DecimalSeparator();
  char16_t* p = out;
  const bool negative = units < 0;
  uint64_t mag = negative ? uint64_t(0) - uint64_t(units) : uint64_t(units);

  char d[20];
  int len = Digits(mag, d);
  if (len > precision) {
    const uint64_t unit = kPow10[len - precision];
    uint64_t q = mag / unit;
    // Half rounds up on the magnitude, that is away from zero: units -125, decimals 1, precision 2
    // give q = 13 and the text -13.0.
    if ((mag % unit) * 2 >= unit) ++q;
    mag = q;  // kept as significant digits only, scaled by `unit`
    const int qlen = Digits(q, d);
    len = qlen + (len - precision);  // one more when rounding carried (999 -> 1000)
  }
  const int intDigits = len - decimals;
  if (negative && mag != 0) *p++ = u'-';
  if (mag == 0) {
    *p++ = u'0';
    if (decimals > 0) {
      *p++ = sep;
      for (int i = 0; i < decimals; ++i) *p++ = u'0';
    }
    return size_t(p - out);
  }
  // E notation: units 12345, decimals 1, precision 3 round to 123 with len 5 and intDigits 4,
  // giving 1.23E+03; intDigits is then at least 2, so the exponent is positive and padded to two
  // digits.
  if (intDigits > precision) {
    *p++ = char16_t(d[0]);
    if (precision > 1) {
      *p++ = sep;
      for (int i = 1; i < precision; ++i) *p++ = char16_t(d[i]);  // d holds at least `precision` digits here
    }
    const int exponent = intDigits - 1;
    *p++ = u'E';
    *p++ = exponent < 0 ? u'-' : u'+';
    char e[20];
    const int elen = Digits(uint64_t(exponent < 0 ? -exponent : exponent), e);
    if (elen < 2) *p++ = u'0';
    for (int i = 0; i < elen; ++i) *p++ = char16_t(e[i]);
    return size_t(p - out);
  }
  // Fixed: the significant digits in d, then zeros up to `len` digits in all.
  const int sig = Digits(mag, d);
  auto digitAt = [&](int i) -> char16_t { return i < sig ? char16_t(d[i]) : u'0'; };
  if (intDigits <= 0) {
    *p++ = u'0';
  } else {
    for (int i = 0; i < intDigits; ++i) *p++ = digitAt(i);
  }
  if (decimals > 0) {
    *p++ = sep;
    for (int i = intDigits; i < len; ++i) *p++ = i < 0 ? u'0' : digitAt(i);
  }
  return size_t(p - out);
}

// Tenths with one decimal and three significant digits: 1234 gives 123.0 and 9996 gives 1.00E+03.
size_t FormatMoisture(int16_t tenths, char16_t* out) { return FormatScaled(tenths, 1, 3, out); }
// Hundredths with two decimals and four significant digits: 12345 gives 123.50.
size_t FormatDeltaT(int16_t hundredths, char16_t* out) { return FormatScaled(hundredths, 2, 4, out); }

std::u16string MoistureText(int16_t tenths) {
  char16_t buf[kNumberTextMax];
  return std::u16string(buf, FormatMoisture(tenths, buf));
}

std::u16string DeltaTText(int16_t hundredths) {
  char16_t buf[kNumberTextMax];
  return std::u16string(buf, FormatDeltaT(hundredths, buf));
}

std::u16string CoeffText(float value) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
  char buf[kNumberTextMax];
  const auto res = std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::scientific, 3);
  const char16_t sep = DecimalSeparator();
  std::u16string s;
  s.reserve(size_t(res.ptr - buf));
  for (const char* c = buf; c != res.ptr; ++c) {
    if (*c == '.')
      s += sep;
    else if (*c == 'e')
      s += u'E';
    else
      s += char16_t(*c);
  }
  return s;
}

// Needs at least one mantissa digit, so ".5" and "5." parse and "." does not; the sign is applied
// to the magnitude at the end, so "-0" gives negative zero.
bool TryParseCoeff(std::u16string_view text, float& value) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::u16string_view s = text.substr(b, e - b);

  bool negative = false;
  std::u16string_view body = s;
  if (!body.empty() && (body[0] == u'+' || body[0] == u'-')) {
    negative = body[0] == u'-';
    body.remove_prefix(1);
  }
  if (EqualsNoCase(body, u"NAN")) {
    value = negative ? -NAN : NAN;
    return true;
  }
  if (EqualsNoCase(body, u"INF")) {
    value = negative ? -INFINITY : INFINITY;
    return true;
  }

  // Validate and copy into plain ASCII with '.' for std::from_chars.
  const char16_t sep = DecimalSeparator();
  std::string buf;
  buf.reserve(body.size());
  size_t i = 0;
  int intDigits = 0, fracDigits = 0, firstNonZero = -1, mantDigits = 0;
  auto put = [&](char c) { buf.push_back(c); };
  while (i < body.size() && IsDigit(body[i])) {
    // firstNonZero is the position, among all mantissa digits, of the first nonzero one; with
    // none, from_chars is never called, so "0e999999" parses as 0.
    if (firstNonZero < 0 && body[i] != u'0') firstNonZero = mantDigits;
    put(char(body[i++]));
    ++intDigits;
    ++mantDigits;
  }
  if (i < body.size() && body[i] == sep) {
    put('.');
    ++i;
    while (i < body.size() && IsDigit(body[i])) {
      if (firstNonZero < 0 && body[i] != u'0') firstNonZero = mantDigits;
      put(char(body[i++]));
      ++fracDigits;
      ++mantDigits;
    }
  }
  if (intDigits + fracDigits == 0) return false;
  int64_t exponent = 0;
  if (i < body.size() && (body[i] == u'e' || body[i] == u'E')) {
    put('e');
    ++i;
    bool expNegative = false;
    if (i < body.size() && (body[i] == u'+' || body[i] == u'-')) {
      expNegative = body[i] == u'-';
      put(char(body[i++]));
    }
    const size_t expStart = i;
    while (i < body.size() && IsDigit(body[i])) {
      // Growth stops once the exponent reaches a million, so accumulating it cannot overflow; any
      // such exponent is already out of range.
      if (exponent < 1000000) exponent = exponent * 10 + (body[i] - u'0');
      put(char(body[i++]));
    }
    if (i == expStart) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != body.size()) return false;

  double d = 0;
  if (firstNonZero >= 0) {
    const char* end = buf.data() + buf.size();
    const auto res = std::from_chars(buf.data(), end, d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
      // Decimal exponent of the leading digit tells overflow from underflow.
      const int64_t lead = int64_t(intDigits) - 1 - firstNonZero + exponent;
      if (lead >= 0) return false;
      d = 0;
    } else if (res.ec != std::errc() || res.ptr != end) {
      return false;
    }
  }
  // Values that round to infinity in single precision: from 2^128 - 2^103.
  constexpr double kSingleOverflow = 340282356779733661637539395458142568448.0;
  if (std::fabs(d) >= kSingleOverflow) return false;
  // Magnitudes between FLT_MAX and the rounding limit are clamped to FLT_MAX instead of becoming
  // infinity.
  float f = std::fabs(d) > double(FLT_MAX) ? FLT_MAX : float(std::fabs(d));
  value = negative ? -f : f;
  return true;
}

float ParseCoeff(std::u16string_view text) {
  float v = 0;
  if (!TryParseCoeff(text, v)) throw EConvertError("'" + ToUtf8(text) + "' is not a valid floating point value");
  return v;
}

}  // namespace tarn2

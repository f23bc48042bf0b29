#pragma once
// Number texts of the tables: measured values of the result table and the
// calibration coefficients of the coefficient table, written and read with
// the decimal separator of the user's locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn2 {

// The decimal separator of the user's locale, for the whole program; '.'
// until the window layer sets it. Digits, signs, 'E', blanks and NUL cannot
// separate decimals and leave '.' in place.
void SetDecimalSeparator(char16_t sep);
char16_t DecimalSeparator();

// Room for any text of the Format functions.
constexpr size_t kNumberTextMax = 32;

// units / 10^decimals, first rounded to at most `precision` significant
// digits (exactly, ties away from zero), then written with exactly
// `decimals` decimals: 12345 (2, 4) -> "123.50". When the rounded value has
// more integer digits than `precision` it is written in scientific notation
// with `precision` significant digits and a signed exponent of at least two
// digits: 9995 (1, 3) -> "1.00E+03". Returns the length written to out.
size_t FormatScaled(int64_t units, int decimals, int precision, char16_t* out);

// Moisture of a result: tenths of a percent, 3 significant digits, 1 decimal.
size_t FormatMoisture(int16_t tenths, char16_t* out);
// dT of a graduation result: hundredths of a microsecond, 4 digits, 2 decimals.
size_t FormatDeltaT(int16_t hundredths, char16_t* out);
std::u16string MoistureText(int16_t tenths);
std::u16string DeltaTText(int16_t hundredths);

// A coefficient in scientific notation with four significant digits:
// "2.120E-04", "-4.010E-02", "0.000E+00". Not-a-number and infinities read
// "NAN", "INF" and "-INF", which ParseCoeff takes back.
std::u16string CoeffText(float value);

// A number in the locale format: optional blanks (spaces, tabs), an optional
// sign, digits with at most one decimal separator (the locale's only), an
// optional exponent (E or e, optional sign, digits), optional blanks; or
// NAN / INF with an optional sign, in any case. The value is rounded to
// single precision; values too large for it are not accepted, values too
// small become zero. False when the text is not such a number.
bool TryParseCoeff(std::u16string_view text, float& value);
// As TryParseCoeff; throws EConvertError
// "'<text>' is not a valid floating point value" when it fails.
float ParseCoeff(std::u16string_view text);

}  // namespace tarn2

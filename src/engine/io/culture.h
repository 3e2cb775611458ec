#pragma once
// The one number formatter and parser of the game, in the en-US culture (the only culture the game
// runs in; start-up selects it with UseEnUsCulture). Decimal point ".", group separator ",".
//
// General format (FormatGeneral), as a .NET-style "G" / ToString():
//   double: 15 significant digits, float: 7; no group separators, no trailing zeros.
//   Exponent form is used when the decimal exponent of the rounded value is 15 or more (7 or more
//   for floats) or -5 or less:  0.1 -> "0.1", 0.0001 -> "0.0001", 0.00001 -> "1E-05",
//   999999999999999 -> "999999999999999", 1e15 -> "1E+15", 123456789012345678 ->
//   "1.23456789012346E+17". Not finite: "NaN", "Infinity", "-Infinity". Negative zero prints "0".
// FormatPlain: the same 15 digits written without exponent (1e15 -> "1000000000000000",
//   1e-5 -> "0.00001"), for formula call texts, whose parser reads no exponents.
// FormatFixed ("F<n>") and FormatNumber ("N<n>", with group separators): the 15-digit value
//   rounded to n decimals, halves away from zero as the culture's formatter does (2.675 -> "2.68").
//   Use RoundHalfEven first where halves must go to the even neighbour.
//
// Parsing is strict: surrounding white space, a leading sign, group separators in the whole part,
// a decimal point and an exponent are accepted; anything else (trailing text, an empty text, a
// value out of range, "NaN"/"Infinity") is a failure, never a silent zero.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::culture {

inline constexpr const char* kEnUs = "en-US";

/// A text that is not a number of the culture.
class FormatError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

/// Records "en-US" as the application's current culture.
void UseEnUsCulture();

std::string FormatGeneral(double value);
std::string FormatGeneral(float value);
/// Appends the general format of value to out (no allocation when out has room).
void AppendGeneral(std::string& out, double value);

std::string FormatPlain(double value);
std::string FormatFixed(double value, int decimals);
std::string FormatNumber(double value, int decimals);
/// Custom format of zeros ("0", "000"): a whole number, halves away from zero, padded with
/// leading zeros to at least minDigits digits.
std::string FormatWhole(double value, int minDigits = 1);

/// value rounded to digits decimals (0 to 15), halves to the even neighbour: the value is scaled by
/// 10^digits, rounded and scaled back; magnitudes of 1e16 and more are returned unchanged.
double RoundHalfEven(double value, int digits = 0);

std::optional<double> TryParseDouble(std::string_view text);
/// Throws FormatError naming the text.
double ParseDouble(std::string_view text);
/// Surrounding white space and a leading sign; no separators, no decimals.
std::optional<std::int32_t> TryParseInt32(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);
std::int32_t ParseInt32(std::string_view text);

}  // namespace engine::culture

/*
 * Writes and reads numbers in one fixed notation, using std::to_chars and std::from_chars so that
 * the C locale has no say. Formatting first reduces the value to a short run of decimal digits
 * with an exponent, and the format functions then only lay out or further round those digits.
 * Parsing checks the grammar itself, copies the number without separators and leaves the
 * conversion to from_chars. The functions share no state and may be called in any order.
 */
#include "engine/io/culture.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/core/application.h"

namespace engine::culture {
namespace {

// A finite value as significant decimal digits: d[0].d[1]...d[n-1] x 10^exp10.
struct Decimal {
    // For example 1234.5 is digits 12345, n 5 and exp10 3. The digits are characters without a
    // terminator, so n must be used for the length.
    bool negative = false;
    char d[24] = {};
    int n = 0;
    int exp10 = 0;
};

// Correctly rounded to `precision` significant digits, trailing zeros dropped.
Decimal ToDecimal(double value, int precision) {
    Decimal out;
    out.negative = std::signbit(value);
    char buf[48];
    // Scientific form has one digit before the point, so precision - 1 after it gives precision
    // digits in all. 2.675 at 15 digits gives 2.67500000000000e+00, which ends as 2675 with
    // exponent 0.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    const char* p = buf;
    const char* end = res.ptr;
    while (p < end && *p != 'e') {
        if (*p != '.') out.d[out.n++] = *p;
        ++p;
    }
    if (p < end) {
        ++p;  // 'e'
        int exp = 0;
        // from_chars takes a minus but no plus, so the plus is stepped over.
        std::from_chars(*p == '+' ? p + 1 : p, end, exp);
        out.exp10 = exp;
    }
    while (out.n > 1 && out.d[out.n - 1] == '0') --out.n;
    // Zero loses its sign here, so negative zero prints as "0".
    if (out.n == 1 && out.d[0] == '0') {
        out.exp10 = 0;
        out.negative = false;
    }
    return out;
}

// True when the text has been written and the caller must stop, since such a value has no digits
// to lay out.
bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

// Positional digits of dec, without exponent.
void AppendPositional(std::string& out, const Decimal& dec) {
    if (dec.negative) out += '-';
    if (dec.exp10 >= 0) {
        // Places beyond the kept digits are filled with zeros: digits 12 with exponent 3 give
        // "1200".
        for (int i = 0; i <= dec.exp10; ++i) out += i < dec.n ? dec.d[i] : '0';
        if (dec.n > dec.exp10 + 1) {
            out += '.';
            out.append(dec.d + dec.exp10 + 1, dec.d + dec.n);
        }
    } else {
        out += "0.";
        // 0.00123 has exponent -3, so two zeros go between the point and the digits.
        out.append(static_cast<std::size_t>(-dec.exp10 - 1), '0');
        out.append(dec.d, dec.d + dec.n);
    }
}

void AppendGeneralWithPrecision(std::string& out, double value, int precision) {
    if (AppendNonFinite(out, value)) return;
    Decimal dec = ToDecimal(value, precision);
    // The exponent is that of the rounded value: 999999999999999.9 becomes 1E+15 at 15 digits,
    // although it is below 1e15.
    if (dec.exp10 > -5 && dec.exp10 < precision) {
        AppendPositional(out, dec);
        return;
    }
    if (dec.negative) out += '-';
    out += dec.d[0];
    if (dec.n > 1) {
        out += '.';
        out.append(dec.d + 1, dec.d + dec.n);
    }
    out += 'E';
    int e = dec.exp10;
    out += e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    char buf[8];
    auto res = std::to_chars(buf, buf + sizeof buf, e);
    // The exponent has at least two digits: 5 is written "05", 100 stays as it is.
    if (res.ptr - buf < 2) out += '0';
    out.append(buf, res.ptr);
}

// The 15-digit value rounded to `decimals` places, halves away from zero, written with the whole
// part padded to minWhole digits and optional group separators.
std::string FormatDecimals(double value, int decimals, bool groups, int minWhole) {
    std::string out;
    if (AppendNonFinite(out, value)) return out;
    if (decimals < 0) decimals = 0;
    // Going through 15 digits first removes the binary tail: 2.675 is stored slightly lower, but
    // becomes exactly 2675 here, so two decimals give 2.68.
    Decimal dec = ToDecimal(value, 15);
    // Round to keep `keep` digits.
    int keep = dec.exp10 + 1 + decimals;
    // The first digit lies more than one place beyond the last decimal, so the value cannot round
    // up: 0.004 at one decimal has keep -1. With keep 0 it still can: 0.05 gives 0.1.
    if (keep < 0) {
        dec.n = 0;
    } else if (keep < dec.n) {
        bool up = dec.d[keep] >= '5';
        dec.n = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && dec.d[i] == '9') --i;
            // 9.996 at two decimals keeps 999 and rounds up: no digit is left to raise, so it
            // becomes digit 1 with exponent 1, printed "10.00".
            if (i < 0) {
                // All nines (or nothing kept): the value becomes 10^(exp10+1).
                dec.d[0] = '1';
                dec.n = 1;
                dec.exp10 += 1;
            } else {
                dec.d[i] += 1;
                // The nines behind the raised digit turn into zeros, which need no storing: 1.299
                // at two decimals becomes 13 and prints "1.30".
                dec.n = i + 1;
            }
        }
    }
    // A value rounded away to nothing must not keep its minus: -0.004 at two decimals prints
    // "0.00".
    bool nonZero = false;
    for (int i = 0; i < dec.n; ++i) nonZero |= dec.d[i] != '0';
    if (!nonZero) dec.n = 0;

    std::string whole;
    for (int i = 0; i <= dec.exp10; ++i) whole += i < dec.n ? dec.d[i] : '0';
    if (whole.empty()) whole = "0";
    // Padding comes before grouping, so padded zeros would be grouped as well.
    if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, minWhole - whole.size(), '0');

    if (nonZero && dec.negative) out += '-';
    if (groups) {
        // Length of the first group, 1 to 3: seven digits start with one, as in 1,234,567, and six
        // start with three.
        int lead = static_cast<int>(whole.size()) % 3;
        if (lead == 0) lead = 3;
        out.append(whole, 0, lead);
        for (std::size_t i = lead; i < whole.size(); i += 3) {
            out += ',';
            out.append(whole, i, 3);
        }
    } else {
        out += whole;
    }
    if (decimals > 0) {
        out += '.';
        for (int k = 1; k <= decimals; ++k) {
            // Index of the k-th decimal. It is negative for zeros right after the point: 0.05 has
            // exponent -2, so k 1 gives '0' and k 2 gives its digit 5.
            int idx = dec.exp10 + k;
            out += idx >= 0 && idx < dec.n ? dec.d[idx] : '0';
        }
    }
    return out;
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Only records the name; the functions here do not look it up.
void UseEnUsCulture() { Application::SetCurrentCulture(kEnUs); }

std::string FormatGeneral(double value) {
    std::string out;
    AppendGeneralWithPrecision(out, value, 15);
    return out;
}

std::string FormatGeneral(float value) {
    std::string out;
    // Seven digits hide what widening a float reveals: 0.1f would read 0.100000001490116 at 15
    // digits.
    AppendGeneralWithPrecision(out, static_cast<double>(value), 7);
    return out;
}

void AppendGeneral(std::string& out, double value) { AppendGeneralWithPrecision(out, value, 15); }

std::string FormatPlain(double value) {
    std::string out;
    if (AppendNonFinite(out, value)) return out;
    AppendPositional(out, ToDecimal(value, 15));
    return out;
}

std::string FormatFixed(double value, int decimals) { return FormatDecimals(value, decimals, false, 1); }
std::string FormatNumber(double value, int decimals) { return FormatDecimals(value, decimals, true, 1); }
// Rounds before padding: 7.5 with three digits gives "008".
std::string FormatWhole(double value, int minDigits) { return FormatDecimals(value, 0, false, minDigits); }

double RoundHalfEven(double value, int digits) {
    static constexpr double kPower10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15) throw std::out_of_range("digits must be between 0 and 15");
    // Written as a negation so that NaN is returned unchanged too, along with infinities and very
    // large values.
    if (!(std::fabs(value) < 1e16)) return value;
    if (digits == 0) return std::nearbyint(value);
    double p = kPower10[digits];
    // nearbyint follows the current rounding mode, so halves go to even only under the default
    // one: 0.125 at two digits scales to 12.5, rounds to 12 and gives 0.12.
    return std::nearbyint(value * p) / p;
}

std::optional<double> TryParseDouble(std::string_view text) {
    std::string_view s = Trim(text);
    std::size_t i = 0;
    bool negative = false;
    // The sign is kept aside and applied at the end, because from_chars refuses a leading plus.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    // The digits without group separators, for from_chars.
    char small[128];
    std::string large;
    // The copy is at most as long as the trimmed text, so this test alone keeps put within the
    // small buffer.
    const bool useLarge = s.size() + 1 > sizeof small;
    if (useLarge) large.reserve(s.size() + 1);
    std::size_t len = 0;
    auto put = [&](char c) {
        if (useLarge)
            large += c;
        else
            small[len] = c;
        ++len;
    };

    int wholeDigits = 0, significantWhole = 0, leadingFractionZeros = 0, fractionDigits = 0;
    bool seenNonZero = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (IsDigit(c)) {
            put(c);
            ++wholeDigits;
            if (c != '0') seenNonZero = true;
            if (seenNonZero) ++significantWhole;
        } else if (c == ',' && wholeDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        put('.');
        ++i;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            put(s[i]);
            ++fractionDigits;
            if (s[i] != '0')
                seenNonZero = true;
            else if (!seenNonZero)
                ++leadingFractionZeros;
        }
    }
    // Digits on one side of the point are enough, so "5." and ".5" pass, while a lone sign or
    // point does not.
    if (wholeDigits + fractionDigits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        put('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) put(s[i++]);
        std::size_t start = i;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            put(s[i]);
            // Stops growing once it reaches 100000, so a long run of exponent digits cannot
            // overflow; the exact size no longer matters there.
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (i == start) return std::nullopt;
        if (s[start - 1] == '-') exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;

    const char* begin = useLarge ? large.data() : small;
    double value = 0;
    auto res = std::from_chars(begin, begin + len, value, std::chars_format::general);
    if (res.ptr != begin + len) return std::nullopt;
    // from_chars reports too large and too small alike and leaves value alone, so the decimal size
    // has to be worked out from the counts taken above.
    if (res.ec == std::errc::result_out_of_range) {
        // Zero stays zero whatever its exponent, as in "0e999".
        if (!seenNonZero) {
            value = 0;
        } else {
            // Below the smallest double reads as zero; above the largest is refused.
            long long magnitude = significantWhole > 0 ? significantWhole + exponent : exponent - leadingFractionZeros;
            // "1e400" gives 1 + 400 = 401 and is refused; "0.001e-400" gives -400 - 2 = -402 and
            // reads as zero.
            if (magnitude > 0) return std::nullopt;
            value = 0;
        }
    } else if (res.ec != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    // "-0" gives negative zero.
    return negative ? -value : value;
}

double ParseDouble(std::string_view text) {
    if (auto v = TryParseDouble(text)) return *v;
    throw FormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

namespace {
template <class Int>
std::optional<Int> TryParseInteger(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Without this "+-5" would pass, because from_chars accepts the minus that is left.
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    std::size_t first = s.front() == '-' ? 1 : 0;
    if (first == s.size()) return std::nullopt;
    // Refuses separators, points and inner spaces.
    for (std::size_t i = first; i < s.size(); ++i)
        if (!IsDigit(s[i])) return std::nullopt;
    Int value{};
    // The minus stays in the text, so the lowest value of the type can be read. "2147483648" as a
    // 32-bit integer is out of range and gives no value.
    auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::int32_t> TryParseInt32(std::string_view text) { return TryParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> TryParseInt64(std::string_view text) { return TryParseInteger<std::int64_t>(text); }

std::int32_t ParseInt32(std::string_view text) {
    if (auto v = TryParseInt32(text)) return *v;
    throw FormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

}  // namespace engine::culture

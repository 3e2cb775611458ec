#pragma once
// The big-number value type of money, science and boss points, prices and rewards: Number x
// 1000^Exponent. Printed and parsed as "12.346 C" (number, one blank, exponent letters: A
// thousands, B millions ... Z, AA, AB ...); a plain "250" has exponent 0.
//
// Normal form is 1 <= Number < 1000 for positive values with a positive exponent. Operations keep
// their own rules on normalising (noted at each): most do not step below exponent 0, so values
// below 1 usually keep exponent 0 with a Number below 1; some results stay at 1000 or above until
// the caller applies Apply(). Comparisons work on the two fields as they stand.
#include <bit>
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/culture.h"

namespace game {

/// A text that is not a big number (the text constructor).
using HexaFormatError = engine::culture::FormatError;

namespace hexa_detail {

// 1 <= n < 1000. The bits of positive doubles grow with their values, so one unsigned subtraction
// and comparison test it; zero, negative numbers, NaN and infinity all fall outside.
inline bool PositiveNormal(double n) {
    constexpr std::uint64_t one = std::bit_cast<std::uint64_t>(1.0);
    return std::bit_cast<std::uint64_t>(n) - one < std::bit_cast<std::uint64_t>(1000.0) - one;
}

// Both tests taken, then one branch on their joined answer.
inline bool BothPositiveNormal(double a, double b) {
    return (static_cast<unsigned>(PositiveNormal(a)) & static_cast<unsigned>(PositiveNormal(b))) != 0;
}

}  // namespace hexa_detail

struct HexavigesimalNumber {
    double Number = 0;
    std::int32_t Exponent = 0;

    HexavigesimalNumber() = default;
    /// Unless allowBroken, number is first rounded to a whole number (halves to even); exponent 0;
    /// carried up while 1000 or more. Values below 1 keep exponent 0.
    HexavigesimalNumber(double number, bool allowBroken);
    /// The same as (number, false): a whole amount.
    explicit HexavigesimalNumber(double number) : HexavigesimalNumber(number, false) {}
    explicit HexavigesimalNumber(int number) : HexavigesimalNumber(static_cast<double>(number), false) {}
    /// Normalised both ways: values below 1 get negative exponents.
    HexavigesimalNumber(double number, int exponent);
    /// Number and exponent letters ("B"), not normalised.
    HexavigesimalNumber(double number, std::string_view exponentLetters);
    HexavigesimalNumber(double number, const char* exponentLetters)
        : HexavigesimalNumber(number, std::string_view(exponentLetters)) {}
    /// Parses "1.5 B", "250", "2 AA"; not normalised. Throws HexaFormatError for a text that is not
    /// a number.
    explicit HexavigesimalNumber(std::string_view text);
    explicit HexavigesimalNumber(const char* text) : HexavigesimalNumber(std::string_view(text)) {}
    explicit HexavigesimalNumber(const std::string& text) : HexavigesimalNumber(std::string_view(text)) {}

    /// The fields exactly as given, nothing normalised.
    static constexpr HexavigesimalNumber Raw(double number, std::int32_t exponent) {
        HexavigesimalNumber h;
        h.Number = number;
        h.Exponent = exponent;
        return h;
    }
    /// Like the text constructor, but nullopt for a text that is not a number.
    static std::optional<HexavigesimalNumber> TryParse(std::string_view text);

    std::string ToString() const;
    /// Appends ToString() to out.
    void AppendTo(std::string& out) const;

    /// Normalises in place without going below exponent 0.
    void Apply();
    /// Normalised both ways (no lower bound on the exponent); zero stays as it is.
    HexavigesimalNumber Normalized() const;

    /// Number rounded to single precision, scaled by 1000 per exponent step in double precision.
    double GetDouble() const;
    /// The same in single precision throughout (infinity beyond its range).
    float GetFloat() const;

    /// 1 when greater, -1 when less, 0 when both fields are exactly equal.
    int CompareTo(const HexavigesimalNumber& other) const;

    /// A float drawn between min.Number and max.Number, then an exponent from min.Exponent up to
    /// but excluding max.Exponent, from the engine's shared generator in that order; normalised
    /// both ways.
    static HexavigesimalNumber GetRandom(const HexavigesimalNumber& min, const HexavigesimalNumber& max);

    /// Exponent letters of an exponent: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; 0 or less "".
    static std::string GetColumnName(int index);
    static void AppendColumnName(std::string& out, int index);
    /// Exponent of exponent letters (the inverse of GetColumnName); "" and "0" give 0, characters
    /// other than A to Z are skipped.
    static int GetValueFromExponent(std::string_view letters);

    friend HexavigesimalNumber operator+(const HexavigesimalNumber& a, const HexavigesimalNumber& b);
    friend HexavigesimalNumber operator-(const HexavigesimalNumber& a, const HexavigesimalNumber& b);
    friend HexavigesimalNumber operator*(const HexavigesimalNumber& a, const HexavigesimalNumber& b);
    friend HexavigesimalNumber operator/(const HexavigesimalNumber& a, const HexavigesimalNumber& b);
    friend HexavigesimalNumber operator+(const HexavigesimalNumber& a, double d);
    friend HexavigesimalNumber operator-(const HexavigesimalNumber& a, double d);
    friend HexavigesimalNumber operator*(const HexavigesimalNumber& a, double d);
    friend HexavigesimalNumber operator*(double d, const HexavigesimalNumber& a) { return a * d; }
    friend HexavigesimalNumber operator/(const HexavigesimalNumber& a, double d);

    HexavigesimalNumber& operator+=(const HexavigesimalNumber& b) { return *this = *this + b; }
    HexavigesimalNumber& operator-=(const HexavigesimalNumber& b) { return *this = *this - b; }
    HexavigesimalNumber& operator*=(const HexavigesimalNumber& b) { return *this = *this * b; }
    HexavigesimalNumber& operator/=(const HexavigesimalNumber& b) { return *this = *this / b; }
    HexavigesimalNumber& operator+=(double d) { return *this = *this + d; }
    HexavigesimalNumber& operator-=(double d) { return *this = *this - d; }
    HexavigesimalNumber& operator*=(double d) { return *this = *this * d; }
    HexavigesimalNumber& operator/=(double d) { return *this = *this / d; }

    // The order compares the values themselves, whatever form each operand is in: a positive
    // amount with a negative exponent is still above zero, and {1000, 0} equals {1, 1} in order
    // (though not under ==, which compares the fields). The common cases, equal exponents or both
    // amounts positive and in normal form, are decided first; the second is one range test on the
    // bits of each number (a minimum, maximum and sign test on the doubles took a quarter to a
    // third longer).
    friend bool operator>(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
        if (a.Exponent == b.Exponent) return a.Number > b.Number;
        if (BothPositiveNormal(a, b)) return a.Exponent > b.Exponent;
        return Order(a, b) == 1;
    }
    friend bool operator<(const HexavigesimalNumber& a, const HexavigesimalNumber& b) { return b > a; }
    friend bool operator>=(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
        if (a.Exponent == b.Exponent) return a.Number >= b.Number;
        if (BothPositiveNormal(a, b)) return a.Exponent > b.Exponent;
        const int o = Order(a, b);
        return o == 1 || o == 0;
    }
    friend bool operator<=(const HexavigesimalNumber& a, const HexavigesimalNumber& b) { return b >= a; }
    /// Equal exponents and numbers closer than the single-precision epsilon constant 0.00001.
    friend bool operator==(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
        return a.Exponent == b.Exponent && std::fabs(a.Number - b.Number) < kEqualityTolerance;
    }
    friend bool operator!=(const HexavigesimalNumber& a, const HexavigesimalNumber& b) { return !(a == b); }

    /// 0.00001 as a single-precision constant, widened.
    static constexpr double kEqualityTolerance = static_cast<double>(0.00001f);

  private:
    /// 1 <= Number < 1000 for both.
    static bool BothPositiveNormal(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
        return hexa_detail::BothPositiveNormal(a.Number, b.Number);
    }
    /// 1 <= |Number| < 1000 for both, and both negative or both not: the exponents then order
    /// the values.
    static bool BothNormalOfOneSign(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
        const double fa = std::fabs(a.Number), fb = std::fabs(b.Number);
        // The smaller of the two at least 1 and the larger below 1000; each picks a NaN of its
        // second operand, so a NaN on either side fails one of them.
        const double least = fa < fb ? fa : fb, most = fb > fa ? fb : fa;
        // Both non-zero here, so the product is positive exactly when the signs agree.
        return (least >= 1) & (most < 1000) & (a.Number * b.Number > 0);
    }
    /// 1, 0 or -1 as a's value is above, equal to or below b's; 2 when either number is NaN.
    static int Order(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
        if (a.Exponent == b.Exponent || (a.Number == 0 && b.Number == 0)) {
            if (a.Number > b.Number) return 1;
            if (a.Number < b.Number) return -1;
            return a.Number == b.Number ? 0 : 2;
        }
        if (BothNormalOfOneSign(a, b)) {
            const int o = a.Exponent > b.Exponent ? 1 : -1;
            return a.Number < 0 ? -o : o;
        }
        return OrderAnyForm(a, b);
    }
    static int OrderAnyForm(const HexavigesimalNumber& a, const HexavigesimalNumber& b);
};

/// The fields and the printed text, as "{1.5, 2} 1.5 B" (test output and logs).
std::ostream& operator<<(std::ostream& out, const HexavigesimalNumber& h);

/// The constant e and the power functions of cost formulas.
struct HexaMath {
    static inline const HexavigesimalNumber E = HexavigesimalNumber::Raw(2.718281828459045, 0);

    /// x normalised both ways to (N, Ex); with k = Ex * y the result is N^y * 1000^(k - floor(k))
    /// with exponent floor(k), then Apply. Zero gives zero.
    static HexavigesimalNumber Pow(const HexavigesimalNumber& x, double y);
    /// x to the value of y (y.Number * 1000^y.Exponent); repeat has no effect.
    static HexavigesimalNumber Pow(const HexavigesimalNumber& x, const HexavigesimalNumber& y, bool repeat = false);
};

namespace hexa_detail {

// Exponent steps wrap instead of overflowing; only corrupt input comes near the limits.
inline std::int32_t Step(std::int32_t e, std::int64_t by) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(e) + static_cast<std::uint32_t>(by));
}

// While the number is 1000 or more: divide by 1000, one more exponent step. Ends on infinity.
inline void CarryUp(double& n, std::int32_t& e) {
    while (n >= 1000) {
        if (!std::isfinite(n)) return;
        n /= 1000;
        e = Step(e, 1);
    }
}

// A difference is stepped down while it is below 1 in single precision. Doubles under 1 - 2^-25
// round to a float below 1; that midpoint itself rounds to 1, its even neighbour. Comparing the
// double with it gives the same answers without the conversion, which lengthened every subtraction.
inline constexpr double kBelowOneAsFloat = 0x1.ffffffp-1;

// 1000^k for k = 0..7, each exactly representable.
inline constexpr double kPow1000[] = {1, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e21};

// The part of Align beyond seven steps (rare: only amounts far apart); defined in the .cpp.
double AlignFar(double smaller, double larger, std::int64_t steps);

// Divides the number of the smaller exponent by 1000 per step (up to seven steps at a time as one
// exact division, which rounds once instead of once per step). A number that falls below a quarter
// of a unit of the last place of the other is dropped, as adding or subtracting it changes nothing.
inline void AlignSmaller(double& smaller, double larger, std::int64_t steps) {
    // Beyond seven steps the quotient is below |smaller| / 2^69. With |smaller| under 2^12 times
    // |larger| that is below half the bound |larger| * 2^-56 (exact while |larger| is not tiny),
    // and rounding cannot lift it to the bound: the number is dropped without the division, as
    // it is for most far-apart amounts.
    if (steps > 7 && (std::fabs(smaller) < std::fabs(larger) * 0x1p12) & (std::fabs(larger) >= 0x1p-900)) {
        smaller = 0.0;
        return;
    }
    smaller /= kPow1000[steps < 7 ? steps : 7];
    if (steps > 7) {
        // Normal-form amounts this far apart: the smaller one no longer counts.
        const bool gone = std::fabs(smaller) < std::fabs(larger) * 0x1p-56;
        smaller = gone ? 0.0 : AlignFar(smaller, larger, steps - 7);
    }
}

// Brings a and b to the larger exponent (AlignSmaller). A zero number carries no scale, so its
// exponent is not used. Each direction has its own call: a reference picked by a condition kept
// the numbers in memory, and the add took a third longer.
inline std::int32_t Align(double& an, std::int32_t ae, double& bn, std::int32_t be) {
    if (ae == be) return ae;
    if (an == 0) return be;
    if (bn == 0) return ae;
    if (ae < be) {
        AlignSmaller(an, bn, static_cast<std::int64_t>(be) - ae);
        return be;
    }
    AlignSmaller(bn, an, static_cast<std::int64_t>(ae) - be);
    return ae;
}

// Align for a sum. Both positive in normal form (the usual balance and yield): neither is zero,
// and beyond seven steps the smaller one is always dropped (below 1000 / 1000^7 after the first
// division, against a bound of at least 2^-56), so the zero tests and the far test are skipped;
// the answers are Align's. The difference keeps Align alone: the same first step measured slower
// there.
inline std::int32_t AlignForSum(double& an, std::int32_t ae, double& bn, std::int32_t be) {
    if (ae == be) return ae;
    if (BothPositiveNormal(an, bn)) {
        if (ae < be) {
            const std::int64_t steps = static_cast<std::int64_t>(be) - ae;
            an = steps > 7 ? 0.0 : an / kPow1000[steps];
            return be;
        }
        const std::int64_t steps = static_cast<std::int64_t>(ae) - be;
        bn = steps > 7 ? 0.0 : bn / kPow1000[steps];
        return ae;
    }
    return Align(an, ae, bn, be);
}

}  // namespace hexa_detail

inline HexavigesimalNumber operator+(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
    double an = a.Number, bn = b.Number;
    std::int32_t e = hexa_detail::AlignForSum(an, a.Exponent, bn, b.Exponent);
    double n = an + bn;
    hexa_detail::CarryUp(n, e);
    return HexavigesimalNumber::Raw(n, e);
}

inline HexavigesimalNumber operator-(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
    double an = a.Number, bn = b.Number;
    std::int32_t e = hexa_detail::Align(an, a.Exponent, bn, b.Exponent);
    double n = an - bn;
    while (std::fabs(n) < hexa_detail::kBelowOneAsFloat && e != 0) {
        if (n == 0) return {};
        n *= 1000;
        e = hexa_detail::Step(e, -1);
    }
    return HexavigesimalNumber::Raw(n, e);
}

inline HexavigesimalNumber operator*(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
    double n = a.Number * b.Number;
    if (n == 0) return {};  // a zero amount has no scale
    std::int32_t e = hexa_detail::Step(a.Exponent, b.Exponent);
    hexa_detail::CarryUp(n, e);
    return HexavigesimalNumber::Raw(n, e);
}

inline HexavigesimalNumber operator*(const HexavigesimalNumber& a, double d) {
    double n = a.Number * d;
    std::int32_t e = a.Exponent;
    if (std::fabs(n) < 1 && e >= 1) {
        do {
            if (n == 0) return {};
            n *= 1000;
            e = hexa_detail::Step(e, -1);
        } while (std::fabs(n) < 1 && e > 0);
    }
    return HexavigesimalNumber::Raw(n, e);
}

}  // namespace game

#include "framework/hexa/hexavigesimal_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/io/culture.h"

namespace game {
namespace {

using hexa_detail::CarryUp;
using hexa_detail::Step;

// Normalise both ways: carry up, then step down while the magnitude is below 1 (no lower bound).
// A zero number is left as it is, exponent included.
void NormaliseBothWays(double& n, std::int32_t& e) {
    if (n == 0) return;
    CarryUp(n, e);
    while (std::fabs(n) < 1) {
        n *= 1000;
        e = Step(e, -1);
    }
}

// d brought to the scale of exponent e: divided by 1000 per positive step, multiplied per negative.
double ToScale(double d, std::int64_t e) {
    if (e > 0)
        for (std::int64_t i = 0; i < e && d != 0; ++i) d /= 1000;
    else
        for (std::int64_t i = 0; i < -e && std::isfinite(d); ++i) d *= 1000;
    return d;
}

// The operand of an operation with a double: normalised both ways, a zero amount at exponent 0.
HexavigesimalNumber ScaleOperand(const HexavigesimalNumber& a) {
    if (a.Number == 0) return {};
    return a.Normalized();
}

[[noreturn]] void ThrowNotANumber(std::string_view text) {
    throw HexaFormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

bool ParseText(std::string_view text, HexavigesimalNumber& out) {
    std::string_view numberPart = text, letters;
    if (auto blank = text.find(' '); blank != std::string_view::npos) {
        numberPart = text.substr(0, blank);
        letters = text.substr(blank + 1);
        if (auto second = letters.find(' '); second != std::string_view::npos)
            letters = letters.substr(0, second);
    }
    auto number = engine::culture::TryParseDouble(numberPart);
    if (!number) return false;
    out.Number = *number;
    out.Exponent = HexavigesimalNumber::GetValueFromExponent(letters);
    return true;
}

}  // namespace

double hexa_detail::AlignFar(double smaller, double larger, std::int64_t steps) {
    const double negligible = std::fabs(larger) * 0x1p-56;
    while (steps > 0 && smaller != 0) {
        if (std::fabs(smaller) < negligible) return 0;
        std::int64_t chunk = steps < 7 ? steps : 7;
        smaller /= kPow1000[chunk];
        steps -= chunk;
    }
    return steps > 0 ? 0 : smaller;
}

HexavigesimalNumber::HexavigesimalNumber(double number, bool allowBroken) {
    Number = allowBroken ? number : engine::culture::RoundHalfEven(number, 0);
    Exponent = 0;
    CarryUp(Number, Exponent);
}

HexavigesimalNumber::HexavigesimalNumber(double number, int exponent) : Number(number), Exponent(exponent) {
    NormaliseBothWays(Number, Exponent);
}

HexavigesimalNumber::HexavigesimalNumber(double number, std::string_view exponentLetters)
    : Number(number), Exponent(GetValueFromExponent(exponentLetters)) {}

HexavigesimalNumber::HexavigesimalNumber(std::string_view text) {
    if (!ParseText(text, *this)) ThrowNotANumber(text);
}

std::optional<HexavigesimalNumber> HexavigesimalNumber::TryParse(std::string_view text) {
    HexavigesimalNumber h;
    if (!ParseText(text, h)) return std::nullopt;
    return h;
}

namespace {

// The general format of a value rounded to at most three decimals. Below 1e12 such a value has at
// most 15 significant digits, so its fixed three-decimal text without trailing zeros is the same
// text as the general format's, and much cheaper to make.
void AppendRounded(std::string& out, double rounded) {
    if (rounded == 0) {
        out += '0';
        return;
    }
    if (!(std::fabs(rounded) < 1e12)) {
        engine::culture::AppendGeneral(out, rounded);
        return;
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 3);
    char* end = res.ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    out.append(buf, end);
}

}  // namespace

void HexavigesimalNumber::AppendTo(std::string& out) const {
    if (Exponent > 0) {
        AppendRounded(out, engine::culture::RoundHalfEven(Number, 3));
        out += ' ';
        AppendColumnName(out, Exponent);
        return;
    }
    // A negative exponent has no letters: print the amount itself, as for exponent 0, so that the
    // text shows (and reads back as) the value rather than a number 1000 times too large.
    double value = Exponent == 0 ? Number : ToScale(Number, -static_cast<std::int64_t>(Exponent));
    AppendRounded(out, engine::culture::RoundHalfEven(value, 0));
}

std::string HexavigesimalNumber::ToString() const {
    std::string out;  // most amounts fit the string's own buffer
    AppendTo(out);
    return out;
}

void HexavigesimalNumber::Apply() {
    if (Number == 0) return;
    if (Number > 1) {
        CarryUp(Number, Exponent);
    } else if (std::fabs(Number) < 1) {
        while (Exponent > 0 && std::fabs(Number) < 1) {
            Number *= 1000;
            Exponent = Step(Exponent, -1);
        }
    }
}

HexavigesimalNumber HexavigesimalNumber::Normalized() const {
    HexavigesimalNumber h = *this;
    NormaliseBothWays(h.Number, h.Exponent);
    return h;
}

double HexavigesimalNumber::GetDouble() const {
    double r = static_cast<float>(Number);
    if (Exponent > 0)
        for (std::int64_t i = 0; i < Exponent && r != 0 && std::isfinite(r); ++i) r *= 1000;
    else
        for (std::int64_t i = 0; i < -static_cast<std::int64_t>(Exponent) && r != 0 && std::isfinite(r); ++i)
            r /= 1000;
    return r;
}

float HexavigesimalNumber::GetFloat() const {
    float r = static_cast<float>(Number);
    if (Exponent > 0)
        for (std::int64_t i = 0; i < Exponent && r != 0 && std::isfinite(r); ++i) r *= 1000.f;
    else
        for (std::int64_t i = 0; i < -static_cast<std::int64_t>(Exponent) && r != 0 && std::isfinite(r); ++i)
            r /= 1000.f;
    return r;
}

int HexavigesimalNumber::CompareTo(const HexavigesimalNumber& other) const {
    if (*this > other) return 1;
    if (*this < other) return -1;
    return 0;
}

HexavigesimalNumber HexavigesimalNumber::GetRandom(const HexavigesimalNumber& min,
                                                   const HexavigesimalNumber& max) {
    // The draw order is part of the contract: the number first, then the exponent.
    float number = engine::Random::Range(static_cast<float>(min.Number), static_cast<float>(max.Number));
    std::int32_t exponent = engine::Random::Range(min.Exponent, max.Exponent);
    return HexavigesimalNumber(static_cast<double>(number), static_cast<int>(exponent));
}

void HexavigesimalNumber::AppendColumnName(std::string& out, int index) {
    if (index <= 0) return;
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char buf[8];
    int pos = sizeof buf;
    std::int64_t i = static_cast<std::int64_t>(index) - 1;
    while (true) {
        if (i == 0) {
            buf[--pos] = 'A';
            break;
        }
        buf[--pos] = kLetters[i % 26];
        if (i <= 25) break;
        i = i / 26 - 1;
    }
    out.append(buf + pos, buf + sizeof buf);
}

std::string HexavigesimalNumber::GetColumnName(int index) {
    std::string out;
    AppendColumnName(out, index);
    return out;
}

int HexavigesimalNumber::GetValueFromExponent(std::string_view letters) {
    if (letters.empty() || letters == "0") return 0;
    std::uint32_t value = 0;  // wraps on absurdly long letter runs instead of overflowing
    for (char c : letters)
        if (c >= 'A' && c <= 'Z') value = value * 26u + static_cast<std::uint32_t>(c - 'A' + 1);
    return static_cast<std::int32_t>(value);
}

HexavigesimalNumber operator/(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
    if (b.Number == 0 || (a.Exponent == b.Exponent && a.Number == 0)) return a;
    std::int32_t e = 0;
    double q;
    if (a.Exponent == b.Exponent) {
        q = a.Number / b.Number;
    } else if (a.Exponent > b.Exponent) {
        std::int64_t diff = static_cast<std::int64_t>(a.Exponent) - b.Exponent;
        double scaled = a.Number * std::pow(1000.0, static_cast<double>(diff));
        if (std::isfinite(scaled)) {
            q = scaled / b.Number;
        } else {
            // The scaled dividend overflows a double: keep the difference in the exponent.
            q = a.Number / b.Number;
            e = static_cast<std::int32_t>(
                std::min<std::int64_t>(diff, std::numeric_limits<std::int32_t>::max()));
            CarryUp(q, e);
            while (std::fabs(q) < 1 && e > 0 && q != 0) {
                q *= 1000;
                e = Step(e, -1);
            }
            return HexavigesimalNumber::Raw(q, e);
        }
    } else {
        std::int64_t diff = static_cast<std::int64_t>(b.Exponent) - a.Exponent;
        q = a.Number / (b.Number * std::pow(1000.0, static_cast<double>(diff)));
    }
    if (q > 1) CarryUp(q, e);
    return HexavigesimalNumber::Raw(q, e);
}

HexavigesimalNumber operator+(const HexavigesimalNumber& a, double d) {
    if (d < 0) return a - (-d);
    HexavigesimalNumber x = ScaleOperand(a);
    double n = x.Number + ToScale(d, x.Exponent);
    std::int32_t e = x.Exponent;
    CarryUp(n, e);
    return HexavigesimalNumber::Raw(n, e);
}

HexavigesimalNumber operator-(const HexavigesimalNumber& a, double d) {
    if (d < 0) return a + (-d);
    HexavigesimalNumber x = ScaleOperand(a);
    double n = x.Number - ToScale(d, x.Exponent);
    std::int32_t e = x.Exponent;
    while (std::fabs(n) <= 1 && e != 0) {
        if (n == 0) return {};
        n *= 1000;
        e = Step(e, -1);
    }
    return HexavigesimalNumber::Raw(n, e);
}

HexavigesimalNumber operator/(const HexavigesimalNumber& a, double d) {
    if (d == 0) return a;
    HexavigesimalNumber x = ScaleOperand(a);
    double q = x.Number / d;
    std::int32_t e = x.Exponent;
    if (q > 1) {
        CarryUp(q, e);
    } else {
        while (std::fabs(q) < 1 && e != 0) {
            if (q == 0) return {};
            q *= 1000;
            e = Step(e, -1);
        }
    }
    return HexavigesimalNumber::Raw(q, e);
}

HexavigesimalNumber HexaMath::Pow(const HexavigesimalNumber& x, double y) {
    if (x.Number == 0) return {};
    HexavigesimalNumber nx = x.Normalized();
    double k = static_cast<double>(nx.Exponent) * y;
    double whole = std::floor(k);
    double number = std::pow(nx.Number, y) * std::pow(1000.0, k - whole);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max(),
                     kMin = std::numeric_limits<std::int32_t>::min();
    std::int32_t e = std::isnan(whole) ? 0 : static_cast<std::int32_t>(std::clamp(whole, kMin, kMax));
    HexavigesimalNumber r = HexavigesimalNumber::Raw(number, e);
    r.Apply();
    return r;
}

HexavigesimalNumber HexaMath::Pow(const HexavigesimalNumber& x, const HexavigesimalNumber& y, bool) {
    return Pow(x, y.Number * std::pow(1000.0, static_cast<double>(y.Exponent)));
}

}  // namespace game

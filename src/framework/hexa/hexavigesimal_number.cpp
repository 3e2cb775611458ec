#include "framework/hexa/hexavigesimal_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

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
        if (auto second = letters.find(' '); second != std::string_view::npos) letters = letters.substr(0, second);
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

// The longest text of the fast path: a sign, 15 digits, a point, a blank and seven letters.
constexpr std::size_t kTextBuffer = 32;

// Writes the digits of a whole number below 10^16 backwards, ending at end; returns the start.
char* WriteDigitsBackwards(char* end, std::uint64_t u) {
    do {
        *--end = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    return end;
}

// The general format of value rounded half to even to `decimals` (0 or 3) places, written
// backwards ending at end; returns the start, or nullptr when the value is beyond the fast path.
// Below 1e12 a value rounded to three decimals has at most 15 significant digits, and the
// double nearest k / 1000 prints as k / 1000, so the whole number k = round(value * 1000) gives
// the general format's digits exactly, without a floating-point formatter.
char* WriteRounded(char* end, double value, int decimals) {
    if (!(std::fabs(value) < 1e12)) return nullptr;
    const double scaled = engine::culture::RoundHalfEven(value, decimals) * (decimals ? 1000.0 : 1.0);
    const double k = std::nearbyint(scaled);  // exact already; guards the conversion below
    if (k == 0) {
        *--end = '0';
        return end;
    }
    const bool negative = k < 0;
    std::uint64_t u = static_cast<std::uint64_t>(negative ? -k : k);
    if (decimals) {
        unsigned fraction = static_cast<unsigned>(u % 1000);
        u /= 1000;
        if (fraction != 0) {
            int digits = 3;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
            for (int i = 0; i < digits; ++i) {
                *--end = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            *--end = '.';
        }
    }
    end = WriteDigitsBackwards(end, u);
    if (negative) *--end = '-';
    return end;
}

// The slow path for values of 1e12 and more: the culture's general format.
void AppendRoundedGeneral(std::string& out, double value, int decimals) {
    const double rounded = engine::culture::RoundHalfEven(value, decimals);
    if (rounded == 0) {
        out += '0';
        return;
    }
    engine::culture::AppendGeneral(out, rounded);
}

}  // namespace

namespace {

// Exponent letters written backwards ending at end (seven at most for a 32-bit exponent).
char* WriteColumnNameBackwards(char* end, int index) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (index <= 0) return end;
    std::int64_t i = static_cast<std::int64_t>(index) - 1;
    while (true) {
        if (i == 0) {
            *--end = 'A';
            break;
        }
        *--end = kLetters[i % 26];
        if (i <= 25) break;
        i = i / 26 - 1;
    }
    return end;
}

}  // namespace

// The text is built backwards in one buffer (letters, blank, number) and handed out in one piece.
template <class Out>
static void FormatInto(const HexavigesimalNumber& h, Out&& out) {
    char buf[kTextBuffer];
    char* const end = buf + sizeof buf;
    if (h.Exponent > 0) {
        char* letters = WriteColumnNameBackwards(end, h.Exponent);
        *--letters = ' ';
        if (char* number = WriteRounded(letters, h.Number, 3)) {
            out(number, end, 0.0);
        } else {
            out(nullptr, nullptr, h.Number);
            out(letters, end, 0.0);
        }
        return;
    }
    // A negative exponent has no letters: print the amount itself, as for exponent 0, so that the
    // text shows (and reads back as) the value rather than a number 1000 times too large.
    double value = h.Exponent == 0 ? h.Number : ToScale(h.Number, -static_cast<std::int64_t>(h.Exponent));
    if (char* number = WriteRounded(end, value, 0))
        out(number, end, 0.0);
    else
        out(nullptr, nullptr, value);
}

void HexavigesimalNumber::AppendTo(std::string& out) const {
    const int decimals = Exponent > 0 ? 3 : 0;
    FormatInto(*this, [&](const char* from, const char* to, double general) {
        if (from)
            out.append(from, to);
        else
            AppendRoundedGeneral(out, general, decimals);
    });
}

std::string HexavigesimalNumber::ToString() const {
    std::string out;
    const int decimals = Exponent > 0 ? 3 : 0;
    FormatInto(*this, [&](const char* from, const char* to, double general) {
        if (!from)
            AppendRoundedGeneral(out, general, decimals);
        else if (out.empty())
            out.assign(from, to);
        else
            out.append(from, to);
    });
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
        for (std::int64_t i = 0; i < -static_cast<std::int64_t>(Exponent) && r != 0 && std::isfinite(r); ++i) r /= 1000;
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

namespace {

// |n| as m * 1000^k with 1 <= m < 1000 and k counted in 64 bits, so no exponent wraps; infinity
// stays infinite.
void Magnitude(double n, std::int64_t e, double& m, std::int64_t& k) {
    m = std::fabs(n);
    k = e;
    if (std::isinf(m)) return;
    while (m >= 1000) {
        m /= 1000;
        ++k;
    }
    while (m < 1) {
        m *= 1000;
        --k;
    }
}

}  // namespace

int HexavigesimalNumber::OrderAnyForm(const HexavigesimalNumber& a, const HexavigesimalNumber& b) {
    if (std::isnan(a.Number) || std::isnan(b.Number)) return 2;
    auto sign = [](double n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); };
    const int sa = sign(a.Number), sb = sign(b.Number);
    if (sa != sb) return sa > sb ? 1 : -1;
    if (sa == 0) return 0;  // zero has no scale, whatever its exponent
    double ma, mb;
    std::int64_t ka, kb;
    Magnitude(a.Number, a.Exponent, ma, ka);
    Magnitude(b.Number, b.Exponent, mb, kb);
    int o;
    if (std::isinf(ma) || std::isinf(mb))
        o = ma == mb ? 0 : (ma > mb ? 1 : -1);
    else if (ka != kb)
        o = ka > kb ? 1 : -1;
    else
        o = ma == mb ? 0 : (ma > mb ? 1 : -1);
    return sa < 0 ? -o : o;
}

int HexavigesimalNumber::CompareTo(const HexavigesimalNumber& other) const {
    if (*this > other) return 1;
    if (*this < other) return -1;
    return 0;
}

HexavigesimalNumber HexavigesimalNumber::GetRandom(const HexavigesimalNumber& min, const HexavigesimalNumber& max) {
    // The draw order is part of the contract: the number first, then the exponent.
    float number = engine::Random::Range(static_cast<float>(min.Number), static_cast<float>(max.Number));
    std::int32_t exponent = engine::Random::Range(min.Exponent, max.Exponent);
    return HexavigesimalNumber(static_cast<double>(number), static_cast<int>(exponent));
}

void HexavigesimalNumber::AppendColumnName(std::string& out, int index) {
    char buf[8];
    out.append(WriteColumnNameBackwards(buf + sizeof buf, index), buf + sizeof buf);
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
            e = static_cast<std::int32_t>(std::min<std::int64_t>(diff, std::numeric_limits<std::int32_t>::max()));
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

// For an amount far below one (a very negative exponent) d brought to its scale overflows. Then
// the amount is far below what d can resolve, so both go to d's scale instead, where the amount
// drops out as the smaller operand of an aligned sum.
static void AlignToDouble(const HexavigesimalNumber& x, double d, double& xn, double& dn, std::int32_t& e) {
    dn = ToScale(d, x.Exponent);
    xn = x.Number;
    e = x.Exponent;
    if (std::isfinite(dn) || !std::isfinite(d)) return;
    HexavigesimalNumber big = HexavigesimalNumber(d, 0);
    dn = big.Number;
    e = hexa_detail::Align(xn, x.Exponent, dn, big.Exponent);
}

HexavigesimalNumber operator+(const HexavigesimalNumber& a, double d) {
    if (d < 0) return a - (-d);
    HexavigesimalNumber x = ScaleOperand(a);
    double xn, dn;
    std::int32_t e;
    AlignToDouble(x, d, xn, dn, e);
    double n = xn + dn;
    CarryUp(n, e);
    return HexavigesimalNumber::Raw(n, e);
}

HexavigesimalNumber operator-(const HexavigesimalNumber& a, double d) {
    if (d < 0) return a + (-d);
    HexavigesimalNumber x = ScaleOperand(a);
    double xn, dn;
    std::int32_t e;
    AlignToDouble(x, d, xn, dn, e);
    double n = xn - dn;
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

std::ostream& operator<<(std::ostream& out, const HexavigesimalNumber& h) {
    std::string number;
    engine::culture::AppendGeneral(number, h.Number);
    return out << "{" << number << ", " << h.Exponent << "} " << h.ToString();
}

HexavigesimalNumber HexaMath::Pow(const HexavigesimalNumber& x, double y) {
    if (x.Number == 0) return {};
    HexavigesimalNumber nx = x.Normalized();
    double k = static_cast<double>(nx.Exponent) * y;
    double whole = std::floor(k);
    double number = std::pow(nx.Number, y) * std::pow(1000.0, k - whole);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max(), kMin = std::numeric_limits<std::int32_t>::min();
    std::int32_t e = std::isnan(whole) ? 0 : static_cast<std::int32_t>(std::clamp(whole, kMin, kMax));
    HexavigesimalNumber r = HexavigesimalNumber::Raw(number, e);
    r.Apply();
    return r;
}

HexavigesimalNumber HexaMath::Pow(const HexavigesimalNumber& x, const HexavigesimalNumber& y, bool) {
    return Pow(x, y.Number * std::pow(1000.0, static_cast<double>(y.Exponent)));
}

}  // namespace game

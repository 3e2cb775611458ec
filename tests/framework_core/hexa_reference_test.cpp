// The order, sum and difference of big numbers against the plain step-by-step form they were first
// written in (kept here as the reference): the faster forms must not change a single answer, in
// normal form or not, for zeros, negative amounts, far-apart exponents and non-finite numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "framework/hexa/hexavigesimal_number.h"

namespace {

using H = game::HexavigesimalNumber;

namespace reference {

// 1 when a's value is above b's, -1 below, 0 equal, 2 for NaN; the order of values in any form.
int Order(const H& a, const H& b) {
    if (a.Exponent == b.Exponent || (a.Number == 0 && b.Number == 0)) {
        if (a.Number > b.Number) return 1;
        if (a.Number < b.Number) return -1;
        return a.Number == b.Number ? 0 : 2;
    }
    if (std::isnan(a.Number) || std::isnan(b.Number)) return 2;
    auto sign = [](double n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); };
    const int sa = sign(a.Number), sb = sign(b.Number);
    if (sa != sb) return sa > sb ? 1 : -1;
    if (sa == 0) return 0;
    auto magnitude = [](double n, std::int64_t e, double& m, std::int64_t& k) {
        m = std::fabs(n);
        k = e;
        if (std::isinf(m)) return;
        while (m >= 1000) m /= 1000, ++k;
        while (m < 1) m *= 1000, --k;
    };
    double ma, mb;
    std::int64_t ka, kb;
    magnitude(a.Number, a.Exponent, ma, ka);
    magnitude(b.Number, b.Exponent, mb, kb);
    int o;
    if (std::isinf(ma) || std::isinf(mb) || ka == kb)
        o = ma == mb ? 0 : (ma > mb ? 1 : -1);
    else
        o = ka > kb ? 1 : -1;
    return sa < 0 ? -o : o;
}

// The exponent alignment of add and subtract as first written: the smaller number picked by
// reference, then divided.
std::int32_t Align(double& an, std::int32_t ae, double& bn, std::int32_t be) {
    if (ae == be) return ae;
    if (an == 0) return be;
    if (bn == 0) return ae;
    const bool aSmaller = ae < be;
    double& smaller = aSmaller ? an : bn;
    const double larger = aSmaller ? bn : an;
    const std::int64_t steps = aSmaller ? static_cast<std::int64_t>(be) - ae : static_cast<std::int64_t>(ae) - be;
    smaller /= game::hexa_detail::kPow1000[steps < 7 ? steps : 7];
    if (steps > 7) {
        const bool gone = std::fabs(smaller) < std::fabs(larger) * 0x1p-56;
        smaller = gone ? 0.0 : game::hexa_detail::AlignFar(smaller, larger, steps - 7);
    }
    return aSmaller ? be : ae;
}

H Add(const H& a, const H& b) {
    double an = a.Number, bn = b.Number;
    std::int32_t e = Align(an, a.Exponent, bn, b.Exponent);
    double n = an + bn;
    game::hexa_detail::CarryUp(n, e);
    return H::Raw(n, e);
}

H Subtract(const H& a, const H& b) {
    double an = a.Number, bn = b.Number;
    std::int32_t e = Align(an, a.Exponent, bn, b.Exponent);
    double n = an - bn;
    while (std::fabs(static_cast<float>(n)) < 1 && e != 0) {
        if (n == 0) return {};
        n *= 1000;
        e = game::hexa_detail::Step(e, -1);
    }
    return H::Raw(n, e);
}

}  // namespace reference

std::string Show(const H& h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%a, %d}", h.Number, static_cast<int>(h.Exponent));
    return buf;
}

// Amounts of every form the game and damaged saves can hold, drawn from one seed.
class Amounts {
  public:
    explicit Amounts(std::uint32_t seed) : gen_(seed) {}
    H Next() {
        const int kind = Pick(0, 11);
        double n;
        switch (kind) {
            case 0:
                n = 0;
                break;
            case 1:
                n = Pick(0, 1) ? -0.0 : 0.0;
                break;
            case 2:
                n = Uniform(0, 1);
                break;  // below one
            case 3:
                n = Uniform(1000, 1e7);
                break;  // left unnormalised
            case 4:
                n = std::ldexp(Uniform(1, 2), Pick(-1074, 1023));
                break;  // any magnitude
            case 5:
                n = std::floor(Uniform(1, 1000));
                break;  // whole amounts
            case 6:
                n = Pick(0, 2) == 0 ? 1.0 : (Pick(0, 1) ? 999.9999999999999 : 1000.0);  // edges
                break;
            case 7: {
                const double specials[] = {
                    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
                n = specials[Pick(0, 3)];
                break;
            }
            default:
                n = Uniform(1, 1000);
                break;  // normal form, the usual case
        }
        if (Pick(0, 4) == 0) n = -n;
        std::int32_t e;
        switch (Pick(0, 5)) {
            case 0:
                e = 0;
                break;
            case 1:
                e = Pick(-40, 40);
                break;
            case 2:
                e = Pick(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
                break;
            default:
                e = Pick(0, 30);
                break;
        }
        return H::Raw(n, e);
    }
    // A second operand near the first: the same exponent or a few steps off, as a yield beside
    // a balance.
    H Near(const H& x) {
        H y = Next();
        if (Pick(0, 1)) y.Exponent = x.Exponent + Pick(-9, 9);
        return y;
    }

  private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen_); }
    std::mt19937 gen_;
};

TEST(HexaReference, OrderAsFirstWritten) {
    Amounts amounts(20261229);
    for (int i = 0; i < 400000; ++i) {
        const H a = amounts.Next();
        const H b = i % 2 ? amounts.Near(a) : amounts.Next();
        const std::string what = Show(a) + " and " + Show(b);
        const int o = reference::Order(a, b);
        ASSERT_EQ(a > b, o == 1) << what;
        ASSERT_EQ(a < b, o == -1) << what;
        ASSERT_EQ(a >= b, o == 1 || o == 0) << what;
        ASSERT_EQ(a <= b, o == -1 || o == 0) << what;
        ASSERT_EQ(a.CompareTo(b), o == 1 ? 1 : (o == -1 ? -1 : 0)) << what;
    }
}

bool SameBits(const H& x, const H& y) {
    return std::memcmp(&x.Number, &y.Number, sizeof x.Number) == 0 && x.Exponent == y.Exponent;
}

TEST(HexaReference, AddAndSubtractAsFirstWritten) {
    Amounts amounts(20261230);
    for (int i = 0; i < 400000; ++i) {
        const H a = amounts.Next();
        const H b = i % 2 ? amounts.Near(a) : amounts.Next();
        // An infinite amount far above or below the other is divided down seven steps at a time,
        // for as many steps as lie between them: correct, but too slow for a table of cases.
        const std::int64_t gap = static_cast<std::int64_t>(a.Exponent) - b.Exponent;
        if (!(std::isfinite(a.Number) && std::isfinite(b.Number)) && (gap > 64 || gap < -64)) continue;
        const std::string what = Show(a) + " and " + Show(b);
        // Of two NaNs the sum may carry either one (the compiler may swap the operands of +).
        if (!(std::isnan(a.Number) && std::isnan(b.Number))) {
            ASSERT_TRUE(SameBits(a + b, reference::Add(a, b))) << what << ": " << Show(a + b);
        }
        ASSERT_TRUE(SameBits(a - b, reference::Subtract(a, b))) << what << ": " << Show(a - b);
    }
}

}  // namespace

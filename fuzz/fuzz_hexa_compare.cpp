// The big-number order on arbitrary pairs of fields against a reference that compares the base-2
// logarithms of the two values in extended precision. Where the reference is sure (the values
// differ by more than a factor of 1 + 1e-6) the order must agree with it; everywhere the
// operators must agree with each other. Any disagreement aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/hexa/hexavigesimal_number.h"

namespace {

using H = game::HexavigesimalNumber;

// 1, 0 or -1 when sure of a against b; 2 when the two are too close to tell.
int Reference(const H& a, const H& b) {
    auto sign = [](double n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); };
    const int sa = sign(a.Number), sb = sign(b.Number);
    if (sa != sb) return sa > sb ? 1 : -1;
    if (sa == 0) return 0;
    auto log2Of = [](const H& h) {
        if (std::isinf(h.Number)) return static_cast<long double>(INFINITY);
        int p = 0;
        const long double f = std::frexp(std::fabs(h.Number), &p);
        return static_cast<long double>(p) + std::log2(f) + static_cast<long double>(h.Exponent) * std::log2(1000.0L);
    };
    const long double la = log2Of(a), lb = log2Of(b);
    if (std::isinf(la) && std::isinf(lb)) return 0;
    const long double diff = la - lb;
    if (std::fabs(diff) <= 1e-6L) return 2;
    const int o = diff > 0 ? 1 : -1;
    return sa < 0 ? -o : o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 24) return 0;
    double an, bn;
    std::int32_t ae, be;
    std::memcpy(&an, data, 8);
    std::memcpy(&ae, data + 8, 4);
    std::memcpy(&bn, data + 12, 8);
    std::memcpy(&be, data + 20, 4);
    if (std::isnan(an) || std::isnan(bn)) return 0;
    // Small exponent differences are where forms overlap; fold some inputs onto them.
    if (size > 24 && (data[24] & 1)) be = static_cast<std::int32_t>(ae + static_cast<std::int8_t>(data[24]) / 16);
    const H a = H::Raw(an, ae), b = H::Raw(bn, be);

    const bool gt = a > b, lt = a < b, ge = a >= b, le = a <= b;
    const int cmp = a.CompareTo(b);
    // The operators among themselves and against the swapped pair.
    if (gt && lt) std::abort();
    if (ge != (gt || (!lt && le))) std::abort();
    if (ge && le && (gt || lt)) std::abort();
    if (!gt && !lt && !(ge && le)) std::abort();
    if (cmp != (gt ? 1 : (lt ? -1 : 0))) std::abort();
    if ((b > a) != lt || (b < a) != gt || b.CompareTo(a) != -cmp) std::abort();
    // Equal exponents compare the numbers exactly.
    if (ae == be && (gt != (an > bn) || lt != (an < bn))) std::abort();
    // Against the reference where it is sure.
    const int ref = Reference(a, b);
    if (ref != 2 && cmp != ref) std::abort();
    // Normalising changes no order.
    if (std::isfinite(an) && an != 0 && ae > -2000000000 && ae < 2000000000) {
        const H na = a.Normalized();
        if (na.CompareTo(b) != cmp && Reference(na, b) != 2) std::abort();
    }
    return 0;
}

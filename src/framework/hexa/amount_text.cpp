#include "framework/hexa/amount_text.h"

#include <cmath>

#include "engine/io/culture.h"

namespace game {

std::string AmountText(const HexavigesimalNumber& value) {
    if (!std::isfinite(value.Number)) return "0";
    HexavigesimalNumber h = value;
    // Below exponent 0 the print shows no letters: take the plain number.
    while (h.Exponent < 0 && h.Number != 0) {
        h.Number /= 1000.0;
        ++h.Exponent;
    }
    if (h.Number == 0) return "0";
    h.Apply();
    // The print rounds (3 decimals with letters, whole without): a rounding that reaches 1000
    // belongs to the next group.
    const double shown = engine::culture::RoundHalfEven(h.Number, h.Exponent > 0 ? 3 : 0);
    if (std::fabs(shown) >= 1000.0) h = HexavigesimalNumber::Raw(shown / 1000.0, h.Exponent + 1);
    return h.ToString();
}

std::string AmountText(std::int64_t count) { return AmountText(HexavigesimalNumber(static_cast<double>(count))); }

}  // namespace game

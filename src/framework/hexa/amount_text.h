#pragma once
// The one text form of an amount on a screen: the big number's print ("2.5 B", "999.999 ZZ")
// taken in its normal form, so that a value that was never carried up ({1500, 0}), one that
// rounds up to the next group ({999.9996, 1}) or one below exponent 0 reads as the same amount
// always does ("1.5 A", "1 B", "1"). Saved texts keep the plain ToString().
#include <cstdint>
#include <string>

#include "framework/hexa/hexavigesimal_number.h"

namespace game {

/// A big number as a player reads it; a value that is not a number reads "0".
std::string AmountText(const HexavigesimalNumber& value);
/// A whole count (premium currency, cards, prices of them) in the same form: 1500 reads "1.5 A".
std::string AmountText(std::int64_t count);

}  // namespace game

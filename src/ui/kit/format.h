#pragma once
// The one formatter of what screens show: amounts, percentages, countdowns, dates and fills.
// Every result is a text a player can read: no "nan", no "inf", no negative time.
#include <cstdint>
#include <string>

#include "engine/io/datetime.h"
#include "framework/hexa/hexavigesimal_number.h"

namespace game::kit {

/// A big number as the game prints it ("1.25 A", "999.999 ZZ"), in its normal form: {1500, 0}
/// reads "1.5 A", {999.9996, 1} "1 B".
std::string Amount(const HexavigesimalNumber& value);
/// A whole count of premium currency or cards in the same form (1500 reads "1.5 A").
std::string Amount(std::int64_t count);
inline std::string Amount(int count) { return Amount(static_cast<std::int64_t>(count)); }
std::string Amount(double) = delete;  // a plain double says neither amount nor count
/// A plain count as a whole number with group separators ("12,500"); not finite gives "0".
std::string Count(double value);
/// value × 100 rounded half to even, then "%" ("0.125" -> "12%"); not finite gives "0%".
std::string Percent(double value);
/// A remaining time as "HH:mm:ss" with the total hours (25 h gives "25:00:00"); a negative or
/// not finite time gives "00:00:00".
std::string Countdown(double seconds);
std::string Countdown(engine::TimeSpan remaining);
/// A short remaining time: "mm:ss" under an hour, else "HH:mm" with the total hours (26 h 5 min
/// gives "26:05"); a negative or not finite time gives "00:00".
std::string ShortCountdown(double seconds);
/// A short date of the game's culture (month/day/year).
std::string Date(const engine::DateTime& date);
/// A fill amount for a bar: clamped to 0..1 (infinity is full), not a number gives 0.
float Fill(double value);

}  // namespace game::kit

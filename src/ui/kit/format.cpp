/*
 * Turns numbers, times and dates into display text, and bar values into fractions. Amounts are
 * handed to AmountText, counts and percentages to the engine's culture helpers, while the
 * countdowns split whole seconds with integer arithmetic. Nothing is stored between calls, so
 * their order is free.
 */
#include "ui/kit/format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/io/culture.h"
#include "framework/hexa/amount_text.h"

namespace game::kit {

std::string Amount(const HexavigesimalNumber& value) { return AmountText(value); }

std::string Amount(std::int64_t count) { return AmountText(count); }

std::string Count(double value) {
    if (!std::isfinite(value)) return "0";
    return engine::culture::FormatNumber(value, 0);
}

std::string Percent(double value) {
    if (!std::isfinite(value)) return "0%";
    const double percent = engine::culture::RoundHalfEven(value * 100.0);
    // A finite value can still overflow in the multiplication (1e307 * 100 is infinite), hence
    // this second test.
    if (!std::isfinite(percent)) return "0%";
    // Rounding -0.004 * 100 gives negative zero; the comparison swaps it for plain 0 so no "-0%"
    // appears.
    return engine::culture::FormatGeneral(percent == 0 ? 0.0 : percent) + "%";
}

std::string Countdown(double seconds) {
    // Whole seconds, as a clock shows them; beyond a day the hours go on counting.
    if (!std::isfinite(seconds) || seconds <= 0) return "00:00:00";
    constexpr double kLongest = 9.0e15;  // far beyond any countdown, and still exact in a double
    // The cap comes before the cast, since converting a double beyond the int64 range is
    // undefined.
    const auto whole = static_cast<std::int64_t>(std::floor(std::min(seconds, kLongest)));
    const std::int64_t hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(secs));
    return buf;
}

std::string Countdown(engine::TimeSpan remaining) { return Countdown(remaining.TotalSeconds()); }

std::string ShortCountdown(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return "00:00";
    constexpr double kLongest = 9.0e15;
    const auto whole = static_cast<std::int64_t>(std::floor(std::min(seconds, kLongest)));
    const std::int64_t hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    char buf[48];
    // 3599.9 floors to 3599 and reads "59:59"; 3600 switches form and reads "01:00".
    if (hours > 0)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes));
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(secs));
    return buf;
}

std::string Date(const engine::DateTime& date) { return date.Format("M/d/yyyy"); }

float Fill(double value) {
    // Comparisons with NaN are false, so without its own test it would reach the cast below.
    if (std::isnan(value) || value <= 0) return 0.f;
    return value >= 1 ? 1.f : static_cast<float>(value);
}

}  // namespace game::kit

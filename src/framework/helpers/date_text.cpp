/*
 * Formats times into fixed stack buffers: a clock time is first converted to the local time zone,
 * a countdown is split by plain division.
 */
#include "framework/helpers/date_text.h"

#include <cstdio>
#include <ctime>

namespace game {

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Hours 0 and 12 both read 12, and 13 reads 1.
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12,
                  tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

std::string FormatCountdown(engine::TimeSpan left) {
    const long long seconds = left.Ticks() > 0 ? left.Ticks() / engine::TimeSpan::kTicksPerSecond : 0;
    char buf[32];
    // Only minutes and seconds wrap: 90061 seconds give "25:01:01".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

}  // namespace game

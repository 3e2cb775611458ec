#pragma once
// Local date and time as text in the culture's general form ("5/1/2024 1:05:09 PM").
#include <chrono>
#include <string>

namespace game {

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when);
inline std::string LocalDateTimeNow() {
    return FormatLocalDateTime(std::chrono::system_clock::now());
}

}  // namespace game

#pragma once
// Local date and time as text in the culture's general form ("5/1/2024 1:05:09 PM"), and countdowns.
#include <chrono>
#include <string>

#include "engine/io/datetime.h"

namespace game {

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when);
inline std::string LocalDateTimeNow() { return FormatLocalDateTime(std::chrono::system_clock::now()); }

/// A countdown as "HH:mm:ss" with the hours counted past 24 ("48:00:00"); the seconds are cut
/// towards zero and a span below zero reads "00:00:00".
std::string FormatCountdown(engine::TimeSpan left);

}  // namespace game

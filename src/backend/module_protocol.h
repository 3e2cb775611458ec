#pragma once
// The backend module's in-memory log: one line per step, "[12.34 - Module] start POST ...".
// It keeps the newest kMaxLines lines; nothing in it goes to the engine log.
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace game {

class ModuleProtocol {
  public:
    static constexpr std::size_t kMaxLines = 4000;

    /// Appends "[" + seconds since StartTime (two decimals, group separators) + " - " + source +
    /// "] " + message while Enabled.
    static void Log(std::string_view source, std::string_view message);
    static void LogModule(std::string_view message) { Log("Module", message); }
    /// All lines joined by "; ".
    static std::string ToString();

    static bool Enabled();
    static void SetEnabled(bool on);
    static const std::deque<std::string>& Protocoll();
    /// When the log was first used.
    static std::chrono::system_clock::time_point StartTime();
    /// Forgets every line and the start time (tests).
    static void Reset();
};

}  // namespace game

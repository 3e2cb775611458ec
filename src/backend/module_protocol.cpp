/*
 * Keeps a timestamped log in memory, held in one optional state that is created on demand. Log,
 * ToString and the accessors go through S(), so whichever runs first sets the start time, and Log
 * measures its seconds from there. Reset empties the optional, and the next call begins afresh.
 */
#include "backend/module_protocol.h"

#include <optional>

#include "engine/io/culture.h"

namespace game {

namespace {

struct State {
    std::deque<std::string> lines;
    std::chrono::system_clock::time_point start;
    bool enabled = true;
};

std::optional<State>& Storage() {
    static std::optional<State> s;
    return s;
}

// The state, begun at its first use.
State& S() {
    auto& s = Storage();
    if (!s) {
        s.emplace();
        s->start = std::chrono::system_clock::now();
    }
    return *s;
}

}  // namespace

void ModuleProtocol::Log(std::string_view source, std::string_view message) {
    State& s = S();
    if (!s.enabled) return;
    const double seconds = std::chrono::duration<double>(std::chrono::system_clock::now() - s.start).count();
    std::string line = "[" + engine::culture::FormatNumber(seconds, 2) + " - ";
    line += source;
    line += "] ";
    line += message;
    s.lines.push_back(std::move(line));
    // A whole run of a game that never quits would otherwise grow without end.
    while (s.lines.size() > kMaxLines) s.lines.pop_front();
}

std::string ModuleProtocol::ToString() {
    std::string out;
    for (const auto& line : S().lines) {
        if (!out.empty()) out += "; ";
        out += line;
    }
    return out;
}

bool ModuleProtocol::Enabled() { return S().enabled; }

void ModuleProtocol::SetEnabled(bool on) { S().enabled = on; }

const std::deque<std::string>& ModuleProtocol::Protocoll() { return S().lines; }

std::chrono::system_clock::time_point ModuleProtocol::StartTime() { return S().start; }

// Drops the enabled switch too, so logging is on again afterwards, and ends the life of references
// handed out by Protocoll().
void ModuleProtocol::Reset() { Storage().reset(); }

}  // namespace game

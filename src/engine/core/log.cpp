/*
 * Sends each message to stderr, to an optional log file and then to the subscribers of
 * MessageReceived. The level functions and the Exception overloads end in Write, which does its
 * output under one mutex and raises the event after releasing it. Rich-text tags are rendered for
 * a colour terminal and dropped for other output, while subscribers get the text with its tags.
 * Nothing goes to a file until SetLogFile has opened one.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/core/type_name.h"

namespace engine {
namespace {
// The environment and the terminal are looked at once, when State first runs; of these settings
// only echo can change later, through SetEcho.
struct LogState {
    std::mutex mutex;  // the compression job may log off the main thread
    std::ofstream file;
    bool echo = std::getenv("HOLLOWMARCH_QUIET") == nullptr;
    bool colourTerminal = ::isatty(2) == 1 && std::getenv("NO_COLOR") == nullptr;
};
LogState& State() {
    static LogState s;
    return s;
}

/// Local wall-clock time with milliseconds, for the start of each file line.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the current second: 5042 ms gives 42, printed as .042.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03d", static_cast<int>(ms));
    return buf;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// Rich-text markup turned into terminal escapes (colours and bold) or dropped.
std::string RenderMarkup(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                std::string escape;
                bool known = true;
                if (tag == "b")
                    escape = "\x1b[1m";
                else if (tag == "/b")
                    escape = "\x1b[22m";
                else if (tag == "i")
                    escape = "\x1b[3m";
                else if (tag == "/i")
                    escape = "\x1b[23m";
                else if (tag == "/color")
                    escape = "\x1b[39m";
                else if (tag.rfind("color=#", 0) == 0 && tag.size() == 13 &&
                         std::all_of(tag.begin() + 7, tag.end(), IsHex)) {
                    // The tag is 13 characters long with its hex pairs at 7, 9 and 11, so
                    // color=#ff8000 gives 255;128;0. The IsHex test before it keeps stoi from
                    // throwing.
                    auto byte = [&](std::size_t at) { return std::stoi(std::string(tag.substr(at, 2)), nullptr, 16); };
                    escape = "\x1b[38;2;" + std::to_string(byte(7)) + ";" + std::to_string(byte(9)) + ";" +
                             std::to_string(byte(11)) + "m";
                } else if (tag.rfind("color=", 0) == 0 || tag.rfind("size=", 0) == 0 || tag == "/size") {
                    // Named colours, sizes and malformed hex colours count as known but have no
                    // escape, so the tag vanishes and its text stays.
                    escape.clear();
                } else {
                    // Only the opening bracket is copied below, and the scan goes on at the next
                    // character. A lone less-than sign therefore survives, and a known tag that
                    // starts before the same closing bracket is still found.
                    known = false;
                }
                if (known) {
                    if (ansi) out += escape;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    // Ends styles left open by an unclosed tag, which would otherwise run on into later terminal
    // output.
    if (ansi) out += "\x1b[0m";
    return out;
}

constexpr int kKeptRuns = 4;

/// hollowmarch.log becomes hollowmarch.1.log and so on; the oldest kept run is dropped.
void RotateLogFiles(const std::filesystem::path& path) {
    // replace_extension puts in the dot before the number: hollowmarch.log with 2 gives
    // hollowmarch.2.log.
    auto numbered = [&](int n) {
        std::filesystem::path p = path;
        p.replace_extension(std::to_string(n) + path.extension().string());
        return p;
    };
    // File system errors land in ec instead of being thrown, so a run that cannot be moved does
    // not stop the rotation.
    std::error_code ec;
    std::filesystem::remove(numbered(kKeptRuns), ec);
    // Counts down so that each target name is free: 3 moves to 4, then 2 to 3, then 1 to 2.
    // Counting up would overwrite run 2 with run 1.
    for (int n = kKeptRuns - 1; n >= 1; --n)
        if (std::filesystem::exists(numbered(n), ec)) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, numbered(1), ec);
}
}  // namespace

std::string PlainLogText(std::string_view text) { return RenderMarkup(text, false); }

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

Event<const std::string&, const std::string&, LogType>& Log::MessageReceived() {
    static Event<const std::string&, const std::string&, LogType> e;
    return e;
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    // The event passes strings by reference, so the views are turned into strings first.
    std::string text(message);
    std::string trace(stackTrace);
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Error and Assert share one tag; Exception gets it here too and has it replaced on the
        // next line.
        const char* tag = type == LogType::Log ? "" : (type == LogType::Warning ? "[warning] " : "[error] ");
        if (type == LogType::Exception) tag = "[exception] ";
        if (s.echo) std::fprintf(stderr, "%s%s\n", tag, RenderMarkup(text, s.colourTerminal).c_str());
        if (s.file.is_open()) {
            s.file << Timestamp() << ' ' << tag << RenderMarkup(text, false) << '\n';
            // Flushed after each line so that the last messages are in the file if the process
            // dies.
            s.file.flush();
        }
    }
    // Raised outside the lock because the mutex is not recursive: a handler that logs or calls
    // SetEcho would deadlock under it. Handlers run on the logging thread, and an exception from
    // one reaches the code that logged.
    MessageReceived().Invoke(text, trace, type);
}

void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
// typeid on the reference gives the type of the object actually thrown, not std::exception.
void Log::Exception(const std::exception& e) { Exception(ShortTypeName(typeid(e)), e.what()); }
void Log::Exception(std::exception_ptr e) {
    // rethrow_exception needs a non-null pointer. Rethrowing is how the held exception's type is
    // found.
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex);
    } catch (...) {
        Exception("unknown", "non-standard exception");
    }
}
void Log::Exception(std::string_view typeName, std::string_view message) {
    std::string text(typeName);
    text += ": ";
    text += message;
    Write(LogType::Exception, text);
}

// Calling this again with the same path moves what was logged so far to run 1 and starts an empty
// file. An empty path just ends file logging.
void Log::SetLogFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    RotateLogFiles(path);
    // If the open fails, is_open stays false and Write goes on without the file.
    s.file.open(path, std::ios::trunc);
}
void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace engine

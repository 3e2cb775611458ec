#pragma once
// The engine log: information, warning, error and exception lines to standard error and to a
// log file in the game's folder. Every line raises MessageReceived(text, stackTrace, type).
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    /// An exception line: the exception's type and message.
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
    static void Exception(std::string_view typeName, std::string_view message);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    /// Raised for every line, on the thread that writes it.
    static Event<const std::string&, const std::string&, LogType>& MessageReceived();

    /// Also write lines to this file (appending); empty path turns the file off.
    static void SetLogFile(const std::filesystem::path& path);
    /// Echo to standard error (on by default; HOLLOWMARCH_QUIET=1 turns it off).
    static void SetEcho(bool echo);
};

}  // namespace engine

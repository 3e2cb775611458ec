#pragma once
// The engine log: information, warning, error and exception lines to standard error and to a
// log file in the game's folder. Rich-text markup shows as colours on a terminal and is dropped
// in the file. Every line raises MessageReceived(text, stackTrace, type).
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

/// A log text without its rich-text markup (colour, bold, italics, size tags).
std::string PlainLogText(std::string_view text);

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

    /// Also write lines to this file, as plain text with a time on each line. The file of the
    /// previous run becomes NAME.1.EXT (up to four earlier runs are kept); empty path turns it off.
    static void SetLogFile(const std::filesystem::path& path);
    /// Echo to standard error (on by default; HOLLOWMARCH_QUIET=1 turns it off).
    static void SetEcho(bool echo);
};

}  // namespace engine

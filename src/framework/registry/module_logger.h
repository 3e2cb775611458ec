#pragma once
// Log lines of the framework modules: "[ClassName]" in bold and colour, then the message in quotes
// and italics, gated by LogLevel (3 all, 2 warnings and errors, 1 errors only, 0 or less nothing).
#include <string>
#include <string_view>

namespace game {

class IModule;

class ModuleLogger {
  public:
    static inline int LogLevel = 3;

    static void Log(const IModule* module, std::string_view msg);
    static void LogWarning(const IModule* module, std::string_view msg);
    static void LogError(const IModule* module, std::string_view msg);

    /// The line as written for a module of the given class name; colour is "#rrggbb".
    static std::string FormatLine(std::string_view colour, std::string_view className, std::string_view msg);
};

}  // namespace game

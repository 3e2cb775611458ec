/*
 * Builds rich-text log lines for framework modules and passes them to the engine log as info,
 * warning or error when LogLevel allows.
 */
#include "framework/registry/module_logger.h"

#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "framework/registry/i_module.h"

namespace game {
namespace {

std::string ClassName(const IModule* module) {
    // The null test comes first because typeid on a dereferenced null pointer throws; otherwise
    // typeid gives the module's run-time class.
    return module ? engine::ShortTypeName(typeid(*module)) : std::string("null");
}

}  // namespace

std::string ModuleLogger::FormatLine(std::string_view colour, std::string_view className, std::string_view msg) {
    std::string line;
    // The fixed markup takes 39 characters and a "#rrggbb" colour 7, so 48 covers both.
    line.reserve(48 + className.size() + msg.size());
    line += "<color=";
    line += colour;
    line += "><b> [";
    line += className;
    line += "] </b></color> - <i>\"";
    line += msg;
    line += "\"</i>";
    return line;
}

void ModuleLogger::Log(const IModule* module, std::string_view msg) {
    if (LogLevel > 2) engine::Log::Info(FormatLine("#ffee11", ClassName(module), msg));
}

void ModuleLogger::LogWarning(const IModule* module, std::string_view msg) {
    if (LogLevel > 1) engine::Log::Warning(FormatLine("#ffa500", ClassName(module), msg));
}

void ModuleLogger::LogError(const IModule* module, std::string_view msg) {
    if (LogLevel > 0) engine::Log::Error(FormatLine("#f23452", ClassName(module), msg));
}

}  // namespace game

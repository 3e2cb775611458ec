#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "engine/core/type_name.h"

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;  // the compression job may log off the main thread
    std::ofstream file;
    bool echo = std::getenv("HOLLOWMARCH_QUIET") == nullptr;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

Event<const std::string&, const std::string&, LogType>& Log::MessageReceived() {
    static Event<const std::string&, const std::string&, LogType> e;
    return e;
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    std::string text(message);
    std::string trace(stackTrace);
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        const char* tag = type == LogType::Log ? "" : (type == LogType::Warning ? "[warning] " : "[error] ");
        if (type == LogType::Exception) tag = "[exception] ";
        if (s.echo) std::fprintf(stderr, "%s%s\n", tag, text.c_str());
        if (s.file.is_open()) {
            s.file << tag << text << '\n';
            s.file.flush();
        }
    }
    MessageReceived().Invoke(text, trace, type);
}

void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
void Log::Exception(const std::exception& e) {
    Exception(ShortTypeName(typeid(e)), e.what());
}
void Log::Exception(std::exception_ptr e) {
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

void Log::SetLogFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}
void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace engine

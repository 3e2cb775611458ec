/*
 * Answers typed lookups from one JSON document held in memory. Each public call takes the mutex,
 * and the lookups walk the dotted key from the root, loading the document first if none is held.
 * Values are copied out before the lock is released, because a reload or replacement would
 * invalidate pointers into the document.
 */
#include "engine/io/settings.h"

#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace engine {

namespace {

std::mutex g_mutex;
std::optional<json::Json> g_doc;
std::string g_problem;

// Call with g_mutex held. A failed load stores an empty object, so the file is not tried again
// until Reload.
const json::Json& Doc() {
    if (!g_doc) {
        std::string error;
        auto text = Resources::LoadText("settings", &error);
        std::optional<json::Json> parsed;
        if (text) parsed = json::TryParse(*text, &error);
        if (parsed && !parsed->is_object()) {
            error = "the settings file is not a JSON object";
            parsed.reset();
        }
        if (!parsed) Log::Error("[Settings] - cannot read settings.json: " + error);
        // The fallback text keeps a failure without a message from looking like success.
        g_problem = parsed ? std::string() : (error.empty() ? std::string("it cannot be read") : error);
        g_doc = parsed ? std::move(*parsed) : json::Json::object();
    }
    return *g_doc;
}

// For "config.baseUrl" it finds "config", then "baseUrl" inside it. A missing part or a non-object
// midway gives nullptr.
const json::Json* Lookup(std::string_view key) {
    const json::Json* cur = &Doc();
    while (true) {
        auto dot = key.find('.');
        std::string_view part = key.substr(0, dot);
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(std::string(part));
        if (it == cur->end()) return nullptr;
        cur = &*it;
        if (dot == std::string_view::npos) return cur;
        key.remove_prefix(dot + 1);
    }
}

}  // namespace

std::string Settings::Problem() {
    std::lock_guard lock(g_mutex);
    // Loads first, since Reload leaves the previous problem text in place.
    Doc();
    return g_problem;
}

std::string Settings::GetString(std::string_view key, const std::string& def) {
    std::lock_guard lock(g_mutex);
    const json::Json* v = Lookup(key);
    return v && v->is_string() ? v->get<std::string>() : def;
}

bool Settings::GetBool(std::string_view key, bool def) {
    std::lock_guard lock(g_mutex);
    const json::Json* v = Lookup(key);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t def) {
    std::lock_guard lock(g_mutex);
    const json::Json* v = Lookup(key);
    // A number held as floating point gives def instead of being truncated.
    if (v && (v->is_number_integer() || v->is_number_unsigned())) return v->get<std::int64_t>();
    return def;
}

double Settings::GetDouble(std::string_view key, double def) {
    std::lock_guard lock(g_mutex);
    const json::Json* v = Lookup(key);
    return v && v->is_number() ? v->get<double>() : def;
}

bool Settings::Has(std::string_view key) {
    std::lock_guard lock(g_mutex);
    return Lookup(key) != nullptr;
}

json::Json Settings::Get(std::string_view key) {
    std::lock_guard lock(g_mutex);
    const json::Json* v = Lookup(key);
    return v ? *v : json::Json();
}

void Settings::SetDocumentForTests(std::string_view jsonText) {
    // Parsed before locking, so a throw leaves the current document untouched.
    json::Json doc = json::Parse(jsonText);
    std::lock_guard lock(g_mutex);
    g_doc = std::move(doc);
    g_problem.clear();
}

void Settings::Reload() {
    std::lock_guard lock(g_mutex);
    g_doc.reset();
}

}  // namespace engine

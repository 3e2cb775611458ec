/*
 * Holds preferences in one process-wide map that is filled from a JSON file on first access and
 * written back by Save. Getters, setters and Save all reach the map through Loaded, so the file's
 * entries are in place before anything is read, changed or written. Each value keeps its type, as
 * a variant in memory and as a one-letter tag on disk. Damaged input is skipped, and the file's
 * text is copied aside during the load, before Save can replace it.
 */
#include "engine/core/prefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <variant>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {
using Value = std::variant<std::string, int, float>;
struct Store {
    bool loaded = false;
    std::map<std::string, Value> values;
};
Store& S() {
    static Store s;
    return s;
}
std::filesystem::path FilePath() { return Application::persistentDataPath() / "prefs.json"; }

/// Keeps the file as it was beside it before a save replaces it, so nothing unreadable is lost.
void KeepCopyOfUnreadableFile(const std::string& text) {
    std::filesystem::path copy = FilePath();
    copy += ".unreadable";
    std::string error;
    if (WriteFileAtomic(copy, text, &error, FileAccess::OwnerOnly))
        Log::Warning("A copy of the unreadable preferences file was kept as " + copy.filename().string());
    else
        Log::Error("Could not keep a copy of the unreadable preferences file: " + error);
}

Store& Loaded() {
    Store& s = S();
    if (s.loaded) return s;
    // Set before the read, so a missing or damaged file is tried once and later calls keep the
    // unsaved changes in the map.
    s.loaded = true;
    // Reload resets only the flag; without this, entries from the earlier load would mix with
    // those of the file.
    s.values.clear();
    std::string text;
    if (!ReadWholeFile(FilePath(), text)) return s;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
        // Text such as [1, 2] is valid JSON but has no named entries, so it is sent to the second
        // handler.
        if (!j.is_object()) throw std::runtime_error("not an object of entries");
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the text around the fault, and the entries hold keys and hashes.
        Log::Error("Preferences file is unreadable (not JSON at byte " + std::to_string(e.byte) + ") and was ignored");
        KeepCopyOfUnreadableFile(text);
        return s;
    } catch (const std::exception& e) {
        Log::Error(std::string("Preferences file is unreadable and was ignored: ") + e.what());
        KeepCopyOfUnreadableFile(text);
        return s;
    }
    int unreadable = 0;
    for (auto& [k, v] : j.items()) {
        // One damaged entry costs only itself.
        try {
            // An entry that is not an object makes value() throw, so it is counted as unreadable
            // like one with an unknown tag.
            const std::string type = v.value("t", "");
            if (type == "s")
                s.values[k] = v.at("v").get<std::string>();
            else if (type == "i")
                s.values[k] = v.at("v").get<int>();
            else if (type == "f")
                s.values[k] = v.at("v").get<float>();
            else
                throw std::runtime_error("unknown kind \"" + type + "\"");
        } catch (const std::exception& e) {
            ++unreadable;
            Log::Warning("Preference \"" + k + "\" is unreadable and was ignored: " + e.what());
        }
    }
    // Skipped entries are not in the map, so the next Save drops them from the file; one copy of
    // the whole text covers them all.
    if (unreadable > 0) KeepCopyOfUnreadableFile(text);
    return s;
}
template <class T>
std::optional<T> Get(const std::string& key) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return std::nullopt;
    // The stored type must match exactly: after SetInt("a", 5), GetFloat("a") returns its default
    // although HasKey("a") is true.
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return std::nullopt;
}
}  // namespace

std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) {
    return Get<std::string>(k).value_or(d);
}
int PlayerPrefs::GetInt(const std::string& k, int d) { return Get<int>(k).value_or(d); }
float PlayerPrefs::GetFloat(const std::string& k, float d) { return Get<float>(k).value_or(d); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { Loaded().values[k] = v; }
void PlayerPrefs::SetInt(const std::string& k, int v) { Loaded().values[k] = v; }
void PlayerPrefs::SetFloat(const std::string& k, float v) { Loaded().values[k] = v; }
bool PlayerPrefs::HasKey(const std::string& k) { return Loaded().values.count(k) > 0; }
void PlayerPrefs::DeleteKey(const std::string& k) { Loaded().values.erase(k); }
// Loading first matters here: with the flag still unset, the next access would bring the old
// entries back from the file.
void PlayerPrefs::DeleteAll() { Loaded().values.clear(); }
// Discards unsaved changes, since the next access clears the map.
void PlayerPrefs::Reload() { S().loaded = false; }

bool PlayerPrefs::Save() {
    // Starts as an object so that an empty map is written as {}, which Loaded accepts, and not as
    // null.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : Loaded().values) {
        if (auto* s = std::get_if<std::string>(&v))
            j[k] = {{"t", "s"}, {"v", *s}};
        else if (auto* i = std::get_if<int>(&v))
            j[k] = {{"t", "i"}, {"v", *i}};
        else
            j[k] = {{"t", "f"}, {"v", std::get<float>(v)}};
    }
    std::string error;
    if (!WriteFileAtomic(FilePath(), j.dump(1), &error, FileAccess::OwnerOnly)) {
        Log::Error("Could not save preferences: " + error);
        return false;
    }
    return true;
}

}  // namespace engine

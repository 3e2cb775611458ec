#include <cmath>
#include <ctime>

#include "config/config_module.h"
#include "engine/core/log.h"
#include "framework/registry/module_logger.h"

namespace game {

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::int64_t ParsePart(const std::string& part, const std::string& version) {
    std::size_t used = 0;
    std::int64_t v = 0;
    try {
        v = std::stoll(part, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != part.size())
        throw ConfigException("The version \"" + version +
                              "\" is not made of whole numbers separated by \".\"");
    return v;
}

}  // namespace

std::int64_t ConfigModule::GetVersionWeight(const std::string& version) {
    if (version.empty()) return 0;
    std::vector<std::string> parts = Split(version, '.');
    std::int64_t weight = 0;
    const std::size_t n = parts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The factor is computed in single precision, as the server's weights were.
        float factor = std::pow(1000.0f, static_cast<float>(n - 1 - i));
        weight += ParsePart(parts[i], version) * static_cast<std::int64_t>(factor);
    }
    return weight;
}

std::int64_t ConfigModule::GetNextWeight(const std::string& release) {
    std::string padded = release;
    while (Split(padded, '.').size() < 3) padded += ".000";
    return GetVersionWeight(padded) + 999;
}

std::optional<VersionMeta> ConfigModule::GetLatestVersion(const std::vector<VersionMeta>& metas) const {
    const std::int64_t limit = GetNextWeight(gameConfigVersion_);
    std::int64_t best = 0;
    std::optional<VersionMeta> chosen;
    for (const VersionMeta& meta : metas) {
        if (!developMode_ && !meta.active) continue;
        std::int64_t weight = 0;
        try {
            weight = GetVersionWeight(meta.version);
        } catch (const std::exception& e) {
            // A record the server got wrong is never chosen; the others still are.
            ModuleLogger::LogWarning(this, e.what());
            continue;
        }
        if (weight > best && weight <= limit) {
            best = weight;
            chosen = meta;
        }
    }
    return chosen;
}

std::string ConfigModule::HourStamp(std::int64_t unixSecondsUtc) {
    std::time_t t = static_cast<std::time_t>(unixSecondsUtc);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return std::to_string(tm.tm_year + 1900) + std::to_string(tm.tm_mon + 1) + std::to_string(tm.tm_mday) +
           "-" + std::to_string(tm.tm_hour);
}

}  // namespace game

/*
 * Stores version records as JSON text in bytes and reads them back, so both directions must keep
 * the same format.
 */
#include "config/version_meta_cache.h"

#include <stdexcept>

namespace game {

void VersionMetaCache::AddToCache(const std::string& key, const VersionMeta& instance, const std::string& expireDate) {
    AddToCache(key, engine::ToBytes(engine::json::ToText(instance)), expireDate);
}

engine::Routine VersionMetaCache::DownloadAndCache(std::string url, std::string expireDate) {
    throw std::logic_error("VersionMetaCache cannot download; its records come from the configuration download");
    // Never reached, but it makes the function a coroutine, so the exception is raised inside the
    // coroutine body.
    co_return;
}

VersionMeta VersionMetaCache::ObjectFromBytes(const engine::Bytes& bytes) {
    VersionMeta meta;
    engine::json::FromText(engine::ToString(bytes), meta);
    return meta;
}

}  // namespace game

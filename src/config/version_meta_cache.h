#pragma once
// The cache of configuration version records ("Cache/ConfigVersions"), keyed by the version's id.
// A record is the flat JSON text of the whole VersionMeta, its cached sheet files included.
#include <string>

#include "config/config_types.h"
#include "framework/cache/abstract_cache.h"

namespace game {

class VersionMetaCache : public AbstractCache<VersionMeta> {
  public:
    static constexpr const char* kCacheName = "ConfigVersions";

    using AbstractCache<VersionMeta>::AddToCache;
    void AddToCache(const std::string& key, const VersionMeta& instance, const std::string& expireDate) override;

  protected:
    /// Not supported: records are written by the configuration download.
    engine::Routine DownloadAndCache(std::string url, std::string expireDate) override;
    VersionMeta ObjectFromBytes(const engine::Bytes& bytes) override;
};

}  // namespace game

#pragma once
// A download cache of pictures: PNG or JPEG files under "Cache/Textures/<name>/".
#include <string>

#include "engine/core/event.h"
#include "engine/gfx/texture.h"
#include "framework/cache/abstract_cache.h"

namespace game {

class TextureCache : public AbstractCache<engine::TexturePtr> {
  public:
    using AbstractCache<engine::TexturePtr>::AddToCache;

    /// Raised after a download was cached, with the URL and the picture.
    engine::Event<const std::string&, const engine::TexturePtr&> EventFileDownloaded;

    std::filesystem::path PathToCache() const override;
    /// Keys (of at least 5 characters) ending in "jpg" are stored as JPEG, everything else as PNG.
    void AddToCache(const std::string& key, const engine::TexturePtr& texture, const std::string& expireDate) override;

  protected:
    /// Downloads the picture; a failed download ends without a report.
    engine::Routine DownloadAndCache(std::string url, std::string expireDate) override;
    /// Decodes PNG or JPEG bytes; throws std::runtime_error for anything else.
    engine::TexturePtr ObjectFromBytes(const engine::Bytes& bytes) override;
};

}  // namespace game

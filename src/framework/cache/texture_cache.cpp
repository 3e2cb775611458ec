/*
 * Keeps pictures on disk as PNG or JPEG and decodes them again; a download is first decoded and
 * then encoded anew through AddToCache, so bytes that are no picture end before the caching step.
 */
#include "framework/cache/texture_cache.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/http.h"

namespace game {

std::filesystem::path TextureCache::PathToCache() const {
    return engine::Application::persistentDataPath() / "Cache" / "Textures" / CacheName;
}

void TextureCache::AddToCache(const std::string& key, const engine::TexturePtr& texture,
                              const std::string& expireDate) {
    // A null texture is dropped here, before either encoder would dereference it.
    if (!texture) return;
    // Our textures are all 32-bit colour, so every "jpg" key qualifies for JPEG.
    bool jpeg = key.size() >= 5 && key.compare(key.size() - 3, 3, "jpg") == 0;
    AddToCache(key, jpeg ? texture->EncodeToJPG() : texture->EncodeToPNG(), expireDate);
}

// Both strings are taken by value because the coroutine still uses them after co_await, when the
// caller's own strings may be gone.
engine::Routine TextureCache::DownloadAndCache(std::string url, std::string expireDate) {
    engine::http::ScopedCall call = engine::http::Send(engine::http::Request::Get(url));
    co_await call;
    const engine::http::Response& r = call.response();
    if (!r.ok()) co_return;
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(r.body)) {
        Info("[Cache] - Download of " + url + " is not a picture");
        co_return;
    }
    texture->Apply();
    AddToCache(url, texture, expireDate);
    EventFileDownloaded.Invoke(url, texture);
}

engine::TexturePtr TextureCache::ObjectFromBytes(const engine::Bytes& bytes) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(bytes)) throw std::runtime_error("not a PNG or JPEG picture");
    texture->Apply();
    return texture;
}

}  // namespace game

#pragma once
// Download caches: objects fetched from the network kept as files in the game's folder, one
// folder per cache ("Cache/<name>/"), with an index "cache.json" listing every entry by its key
// (a URL or any other identifying text).
//
// Files and the index are replaced atomically, each on its own: a crash between writing an entry's
// file and the index leaves the old index, which simply does not know the new file yet. The index
// is checked when loaded: entries whose file is gone or whose file name would leave the cache
// folder are dropped (logged once); nothing outside the folder is ever read or deleted.
//
// AbstractCacheBase holds everything that works on bytes; AbstractCache<T> adds the conversion to
// and from T and the download, which a concrete cache provides.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/bytes.h"
#include "framework/cache/cache_entity.h"

namespace game {

class AbstractCacheBase : public engine::Component {
  public:
    /// When set, the cache writes its information lines to the log.
    bool ShowLogs = false;
    /// The index in memory; the truth while the program runs.
    CacheWrapper CacheWrapperClass;
    /// The cache's folder name; set by LoadCache.
    std::string CacheName = "Default";

    /// The cache folder: persistent folder / "Cache" / CacheName.
    virtual std::filesystem::path PathToCache() const;
    /// The index file: the cache folder / "cache.json".
    std::filesystem::path PathToCacheConfig() const { return PathToCache() / "cache.json"; }

    /// The description of every entry, in index order.
    virtual std::vector<CacheEntity> GetCachedEntities() const;
    /// File name of a key: a 32-bit hash of its UTF-16 code units in upper-case hexadecimal
    /// without leading zeros ("abc" is stored in 418632AA). The same in every run.
    static std::string GetUrlHash(std::string_view key);

    /// Names the cache, creates its folder when missing and reads its index (an unreadable index
    /// is logged and the cache starts empty). The name must be a plain folder name
    /// (engine::files::PathError otherwise).
    virtual void LoadCache(const std::string& cacheName);
    /// Writes the index. false (and an error line) when it cannot be written; the old file stays.
    virtual bool SaveCache();
    /// The cache folder / GetUrlHash(key).
    virtual std::filesystem::path GetCachedFile(std::string_view key) const;
    /// Removes expired entries and their files; saves the index when something went.
    virtual void CleanUpCache();
    /// Deletes the key's file and forgets the entry; the index file is written by the next save.
    virtual void RemoveFromCache(std::string_view key);
    /// Deletes every entry's file and the index file, and empties the index.
    virtual void ClearCache();
    /// Starts DownloadAndCache as a routine on this component.
    virtual engine::RoutineHandle DownloadToCache(const std::string& url, const std::string& expireDate);

    /// Stores bytes under key unless the key is cached already. A failed file write is logged and
    /// the entry recorded all the same (it then reads as not cached).
    virtual void AddToCache(const std::string& key, const engine::Bytes& bytes, const std::string& expireDate);

    /// Whether an entry has the key and its file exists, and the stored hash equals hash and the
    /// file's current bytes still hash to it.
    virtual bool HasCached(std::string_view key, std::string_view hash);
    /// Whether an entry has the key and its file exists. An entry whose file has gone is dropped.
    virtual bool HasCached(std::string_view key);

    /// SHA-256 as 64 lower-case hexadecimal digits.
    static std::string HashData(const engine::Bytes& bytes);
    /// The same over the text's ASCII bytes.
    static std::string HashData(std::string_view text);

    /// Expire date text for a point in time: the local date and time in the culture's general
    /// form ("5/1/2024 1:05:09 PM").
    static std::string FormatExpireDate(std::chrono::system_clock::time_point when);
    /// Reads an expire date (the general form above, or "yyyy-MM-dd[ HH:mm[:ss]]" with a blank or
    /// "T") as local time; nullopt when it is not a date.
    static std::optional<std::chrono::system_clock::time_point> ParseExpireDate(std::string_view text);

  protected:
    virtual engine::Routine DownloadAndCache(std::string url, std::string expireDate) = 0;
    /// Bytes of the first usable entry with the key; nullopt when none (dropping dead entries).
    std::optional<engine::Bytes> ReadCachedBytes(std::string_view key);
    /// Drops the first entry with the key and deletes its file (a cached file that cannot be read).
    void DropEntry(std::string_view key, const std::string& why);
    void Info(const std::string& line) const;

  private:
    /// Index of the first entry with the key whose file exists; dead entries before it are
    /// dropped (and the index saved). -1 when none.
    int FindLiveEntry(std::string_view key);
    /// The entry's file in the cache folder, or nullopt when its name would leave the folder.
    std::optional<std::filesystem::path> EntryFile(const CacheEntity& entity) const;
    void DropDeadEntries();
};

template <class T>
class AbstractCache : public AbstractCacheBase {
  public:
    using AbstractCacheBase::AddToCache;

    /// Turns instance into bytes and stores them under key.
    virtual void AddToCache(const std::string& key, const T& instance, const std::string& expireDate) = 0;

    /// The cached object of a key. false when it is not cached; a cached file that cannot be
    /// turned back into a T is logged, dropped and reads as not cached.
    virtual bool TryGetCachedEntity(std::string_view key, T& instance) {
        instance = T{};
        std::optional<engine::Bytes> bytes = ReadCachedBytes(key);
        if (!bytes) return false;
        try {
            instance = ObjectFromBytes(*bytes);
            return true;
        } catch (const std::exception& e) {
            instance = T{};
            DropEntry(key, e.what());
            return false;
        }
    }

  protected:
    /// Throws when the bytes are not a T.
    virtual T ObjectFromBytes(const engine::Bytes& bytes) = 0;
};

}  // namespace game

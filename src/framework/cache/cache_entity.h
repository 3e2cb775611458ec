#pragma once
// Records of a download cache's index file "cache.json".
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/json.h"

namespace game {

/// One cached entry.
struct CacheEntity {
    /// Local date and time after which the entry expires; empty: never.
    std::string ExpireDate;
    /// SHA-256 of the cached bytes, 64 lower-case hexadecimal digits.
    std::string Hash;
    /// The file's name in the cache folder.
    std::string FileName;
    /// The key again.
    std::string Url;
    /// Whole UTC seconds since 1970 when the entry was added.
    std::int32_t CreationTimestamp = 0;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("ExpireDate", &CacheEntity::ExpireDate), Field("Hash", &CacheEntity::Hash),
                               Field("FileName", &CacheEntity::FileName), Field("Url", &CacheEntity::Url),
                               Field("CreationTimestamp", &CacheEntity::CreationTimestamp));
    }
};

template <class T>
struct StringObjectPair {
    T Obj{};
    std::string Key;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Obj", &StringObjectPair::Obj), Field("Key", &StringObjectPair::Key));
    }
};

using UrlEntityPair = StringObjectPair<CacheEntity>;

/// The index: entries in the order they were added.
struct CacheWrapper {
    std::vector<UrlEntityPair> CachedFiles;

    static auto Fields() { return std::make_tuple(engine::json::Field("CachedFiles", &CacheWrapper::CachedFiles)); }
};

}  // namespace game

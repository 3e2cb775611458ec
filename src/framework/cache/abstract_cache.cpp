/*
 * Stores bytes in files named after a hash of their key and keeps an index of them in memory,
 * written out as JSON. LoadCache comes first, because the name it sets decides every path used
 * afterwards. Lookups by key go through FindLiveEntry, which also prunes entries whose file is
 * gone, so even a query can change the list and write the index. Expire dates are stored as text
 * and are looked at only by CleanUpCache; until it runs, an expired entry still reads as cached.
 */
#include "framework/cache/abstract_cache.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/hash.h"
#include "engine/io/json.h"
#include "framework/helpers/crypto_helper.h"
#include "framework/helpers/date_text.h"
#include "framework/helpers/text_encoding.h"

namespace game {
namespace files = engine::files;

namespace {
std::int32_t NowUtcSeconds() {
    using namespace std::chrono;
    return static_cast<std::int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// A tiny reader for the two date shapes the cache writes or accepts.
struct DateReader {
    std::string_view s;
    std::size_t i = 0;
    // Reads at most maxDigits digits and leaves the rest for the next call: "2024" with a limit of
    // 2 gives 20 and leaves "24", so a separator expected next fails. On failure the position is
    // not moved back, so callers give up instead of trying another form.
    bool Number(int& out, int minDigits, int maxDigits) {
        int n = 0, digits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < maxDigits) {
            n = n * 10 + (s[i] - '0');
            ++i, ++digits;
        }
        out = n;
        return digits >= minDigits;
    }
    // Moves on only when the character matches, which lets callers test for an optional separator.
    bool Char(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    void Blanks() {
        while (i < s.size() && s[i] == ' ') ++i;
    }
    bool AtEnd() const { return i == s.size(); }
};
}  // namespace

std::filesystem::path AbstractCacheBase::PathToCache() const {
    return engine::Application::persistentDataPath() / "Cache" / CacheName;
}

std::vector<CacheEntity> AbstractCacheBase::GetCachedEntities() const {
    std::vector<CacheEntity> out;
    out.reserve(CacheWrapperClass.CachedFiles.size());
    for (const auto& pair : CacheWrapperClass.CachedFiles) out.push_back(pair.Obj);
    return out;
}

// Units at even positions feed h1, those at odd positions h2, and a zero unit ends the text. The
// arithmetic relies on unsigned wrap-around at 32 bits. For "a", h1 becomes (5381 * 33) ^ 97 =
// 177604, h2 stays 5381, and the wrapped sum is 372029373, giving "162CB7BD". Changing any step
// would orphan files already stored.
std::string AbstractCacheBase::GetUrlHash(std::string_view key) {
    std::u16string units = text_encoding::Utf8ToUtf16(key);
    std::uint32_t h1 = 5381, h2 = 5381;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    std::uint32_t hash = h1 + h2 * 1566083941u;
    // Eight hexadecimal digits and the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%X", hash);
    return buf;
}

void AbstractCacheBase::Info(const std::string& line) const {
    if (ShowLogs) engine::Log::Info(line);
}

// FileName comes from an index read from disk, so it is checked before being joined to the folder.
// Callers must handle nullopt unless FindLiveEntry has just accepted the entry.
std::optional<std::filesystem::path> AbstractCacheBase::EntryFile(const CacheEntity& entity) const {
    if (!files::CheckName(entity.FileName)) return std::nullopt;
    return PathToCache() / entity.FileName;
}

void AbstractCacheBase::LoadCache(const std::string& cacheName) {
    std::string why;
    if (!files::CheckName(cacheName, &why))
        throw files::PathError("cache name \"" + cacheName + "\" is not a plain folder name: " + why);
    // Set only after the check, so a rejected name leaves the current cache untouched. The index
    // is then emptied, so that no early return below can leave the former cache's entries under
    // the new name.
    CacheName = cacheName;
    CacheWrapperClass = CacheWrapper{};
    if (!files::CreateFolder(PathToCache(), &why))
        engine::Log::Error("[Cache] - Could not create the cache folder " + PathToCache().string() + ": " + why);
    std::filesystem::path index = PathToCacheConfig();
    // No index is the normal state of a new cache, so nothing is logged.
    if (!files::FileExists(index)) return;
    std::optional<std::string> text = files::ReadText(index, &why);
    // Parsed into a separate object so that a half-read index never reaches the live one.
    CacheWrapper loaded;
    if (!text || !engine::json::TryFromText(*text, loaded, &why)) {
        engine::Log::Warning("[Cache] - The index of cache " + CacheName +
                             " is unreadable, starting with an empty cache: " + why);
        return;
    }
    CacheWrapperClass = std::move(loaded);
    DropDeadEntries();
}

void AbstractCacheBase::DropDeadEntries() {
    auto& list = CacheWrapperClass.CachedFiles;
    std::size_t before = list.size();
    std::erase_if(list, [&](const UrlEntityPair& pair) {
        auto file = EntryFile(pair.Obj);
        return !file || !files::FileExists(*file);
    });
    // The index is rewritten only when something was dropped.
    if (list.size() == before) return;
    engine::Log::Warning("[Cache] - Dropped " + std::to_string(before - list.size()) + " entries of cache " +
                         CacheName + " whose file is missing or lies outside the cache folder");
    SaveCache();
}

bool AbstractCacheBase::SaveCache() {
    std::string why;
    if (files::WriteText(PathToCacheConfig(), engine::json::ToText(CacheWrapperClass), &why)) return true;
    engine::Log::Error("[Cache] - Could not write the index of cache " + CacheName + ": " + why);
    return false;
}

std::filesystem::path AbstractCacheBase::GetCachedFile(std::string_view key) const {
    return PathToCache() / GetUrlHash(key);
}

// More than one entry may carry the same key, so the search goes on past a dead one. After an
// erase, i already points at the following entry and must not advance. The index is saved once,
// after the loop. The returned position holds only until the list changes again.
int AbstractCacheBase::FindLiveEntry(std::string_view key) {
    auto& list = CacheWrapperClass.CachedFiles;
    bool dropped = false;
    int found = -1;
    for (std::size_t i = 0; i < list.size();) {
        if (list[i].Key != key) {
            ++i;
            continue;
        }
        auto file = EntryFile(list[i].Obj);
        if (file && files::FileExists(*file)) {
            found = static_cast<int>(i);
            break;
        }
        engine::Log::Warning("[Cache] - Dropping " + std::string(key) + " from cache " + CacheName +
                             ": its file is gone");
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
    }
    if (dropped) SaveCache();
    return found;
}

bool AbstractCacheBase::HasCached(std::string_view key) {
    if (FindLiveEntry(key) < 0) return false;
    Info("[Cache] - File is cached: " + std::string(key));
    return true;
}

bool AbstractCacheBase::HasCached(std::string_view key, std::string_view hash) {
    int i = FindLiveEntry(key);
    if (i < 0) return false;
    const CacheEntity& entity = CacheWrapperClass.CachedFiles[static_cast<std::size_t>(i)].Obj;
    // Compared first, so a differing hash costs no file read. The comparison is case-sensitive.
    if (entity.Hash != hash) return false;
    Info("[Cache] - File is cached: " + std::string(key));
    // FindLiveEntry has just accepted this file name, so the optional holds a path. A file that
    // can't be read gives false here but keeps its entry, unlike in ReadCachedBytes.
    auto bytes = files::ReadBytes(*EntryFile(entity));
    return bytes && HashData(*bytes) == hash;
}

std::optional<engine::Bytes> AbstractCacheBase::ReadCachedBytes(std::string_view key) {
    int i = FindLiveEntry(key);
    if (i < 0) return std::nullopt;
    std::string why;
    auto bytes = files::ReadBytes(*EntryFile(CacheWrapperClass.CachedFiles[static_cast<std::size_t>(i)].Obj), &why);
    // Dropping the entry lets a later AddToCache store the key afresh.
    if (!bytes) DropEntry(key, why);
    return bytes;
}

void AbstractCacheBase::DropEntry(std::string_view key, const std::string& why) {
    auto& list = CacheWrapperClass.CachedFiles;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Key != key) continue;
        engine::Log::Warning("[Cache] - Dropping " + std::string(key) + " from cache " + CacheName +
                             ": its file cannot be read (" + why + ")");
        if (auto file = EntryFile(it->Obj)) files::Delete(*file);
        // Erasing invalidates the iterator, so the function saves and returns at once; a further
        // entry with the same key stays.
        list.erase(it);
        SaveCache();
        return;
    }
}

void AbstractCacheBase::AddToCache(const std::string& key, const engine::Bytes& bytes, const std::string& expireDate) {
    // This check also drops an entry whose file has gone, so such a key can be stored again
    // instead of being refused.
    if (HasCached(key)) {
        if (ShowLogs) engine::Log::Warning("[Cache] - File already cached! Not caching again!");
        return;
    }
    std::string why;
    if (!files::WriteBytes(GetCachedFile(key), bytes, &why))
        engine::Log::Error(
            "Warning: Error while trying to write to cache in application.persistenPath. Make sure \"Write "
            "Access\" "
            "in Project Settings is set to \"External\". " +
            why);
    UrlEntityPair pair;
    pair.Key = key;
    pair.Obj.ExpireDate = expireDate;
    // Taken from the bytes in memory, not from the file, so a file that later differs from them
    // fails the hash check in HasCached.
    pair.Obj.Hash = HashData(bytes);
    pair.Obj.FileName = GetUrlHash(key);
    pair.Obj.Url = key;
    pair.Obj.CreationTimestamp = NowUtcSeconds();
    CacheWrapperClass.CachedFiles.push_back(std::move(pair));
    SaveCache();
}

void AbstractCacheBase::RemoveFromCache(std::string_view key) {
    Info("[Cache] - Deleting " + std::string(key) + " from cache");
    auto& list = CacheWrapperClass.CachedFiles;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Key != key) continue;
        std::string why;
        // A failed delete is only logged; the entry is forgotten either way.
        if (!files::Delete(GetCachedFile(key), &why))
            engine::Log::Warning("[Cache] - Could not delete the file of " + std::string(key) + ": " + why);
        list.erase(it);
        return;
    }
    Info("[Cache] - Deleting " + std::string(key) + " not found!");
}

void AbstractCacheBase::ClearCache() {
    auto& list = CacheWrapperClass.CachedFiles;
    Info("[Cache] - Clearing Cache | Deleting " + std::to_string(list.size()) + " entries");
    // The files go first, while the list still supplies their keys.
    for (const auto& pair : list) files::Delete(GetCachedFile(pair.Key));
    std::string why;
    if (!files::Delete(PathToCacheConfig(), &why))
        engine::Log::Warning("[Cache] - Could not delete the index of cache " + CacheName + ": " + why);
    list.clear();
}

void AbstractCacheBase::CleanUpCache() {
    Info("[Cache] - Cleaning up cache");
    auto& list = CacheWrapperClass.CachedFiles;
    auto now = std::chrono::system_clock::now();
    bool removed = false;
    // Walking backwards means an erase shifts only entries already visited, and the test before
    // the decrement ends the unsigned loop at zero. The reference e is invalid after an erase, so
    // logging and file deletion come before it.
    for (std::size_t i = list.size(); i-- > 0;) {
        const CacheEntity& e = list[i].Obj;
        if (e.ExpireDate.empty()) continue;
        // Such an entry is removed without reading its date, and no file is deleted for it.
        if (e.FileName.empty() || e.Url.empty()) {
            Info("[Cache] - Deleting file " + e.Url + " because file was expired!");
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        auto expires = ParseExpireDate(e.ExpireDate);
        if (!expires) {
            // An unreadable date would fail every later clean-up; the entry goes instead.
            engine::Log::Warning("[Cache] - Dropping " + e.Url + " from cache " + CacheName +
                                 ": unreadable expire date \"" + e.ExpireDate + "\"");
        } else if (*expires > now) {
            // Only a date later than now keeps the entry; one equal to now counts as expired.
            continue;
        } else {
            Info("[Cache] - Deleting file " + e.Url + " because file was expired!");
        }
        // Reached by both expired and unreadable dates.
        if (auto file = EntryFile(e)) files::Delete(*file);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (removed) SaveCache();
}

engine::RoutineHandle AbstractCacheBase::DownloadToCache(const std::string& url, const std::string& expireDate) {
    // The routine takes its strings by value, so it does not depend on the caller's strings while
    // it runs.
    return StartRoutine(DownloadAndCache(url, expireDate));
}

std::string AbstractCacheBase::HashData(const engine::Bytes& bytes) {
    return engine::hash::Hex(engine::hash::Sha256(engine::AsText(bytes)));
}

std::string AbstractCacheBase::HashData(std::string_view text) {
    return engine::hash::Hex(engine::hash::Sha256(ToAsciiBytes(text)));
}

std::string AbstractCacheBase::FormatExpireDate(std::chrono::system_clock::time_point when) {
    return FormatLocalDateTime(when);
}

// The separator after the first number picks the form. "5/1/2024" reads 5, finds "/" and takes it
// as the month, so this is 1 May; "2024-05-01" reads 2024 and takes it as the year. Text left over
// at the end makes the whole date invalid.
std::optional<std::chrono::system_clock::time_point> AbstractCacheBase::ParseExpireDate(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    DateReader r{text};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int first = 0;
    if (!r.Number(first, 1, 4)) return std::nullopt;
    bool usForm = r.Char('/');
    if (usForm) {
        month = first;
        if (!r.Number(day, 1, 2) || !r.Char('/') || !r.Number(year, 4, 4)) return std::nullopt;
    } else {
        year = first;
        // The position must be exactly 4, which rejects short years such as "24-05-01".
        if (r.i != 4 || !r.Char('-') || !r.Number(month, 2, 2) || !r.Char('-') || !r.Number(day, 2, 2))
            return std::nullopt;
    }
    // A date alone means midnight, as the time fields stay zero.
    if (!r.AtEnd()) {
        if (!r.Char('T')) {
            if (!r.Char(' ')) return std::nullopt;
            r.Blanks();
        }
        if (!r.Number(hour, 1, 2) || !r.Char(':') || !r.Number(minute, 2, 2)) return std::nullopt;
        // Seconds may be left out, but a second colon must be followed by two digits.
        if (r.Char(':') && !r.Number(second, 2, 2)) return std::nullopt;
        r.Blanks();
        // Only the slash form takes AM or PM; without either, its hour is read on the 24-hour
        // clock.
        if (usForm && !r.AtEnd()) {
            std::string_view rest = text.substr(r.i);
            bool pm = rest == "PM" || rest == "pm", am = rest == "AM" || rest == "am";
            if (!pm && !am) return std::nullopt;
            if (hour < 1 || hour > 12) return std::nullopt;
            // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 1 PM gives
            // 13.
            hour = hour % 12 + (pm ? 12 : 0);
            r.i = text.size();
        }
        if (!r.AtEnd()) return std::nullopt;
    }
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays. These checks are needed because mktime accepts
    // out-of-range fields and carries them over, turning 30 February into a day in March.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // February allows 29 in the table, so leap years are settled here: 2000 and 2024 are, 1900 is
    // not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so May 2024 becomes 124 and 4.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace game

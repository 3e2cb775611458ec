#pragma once
// The records of the translation server and of the local texts file.
//
// The all-languages document (the server's reply, the shipped copy and "translationData.txt"):
//   {"content": {"en": {"room": "Room", ...}, "de": {...}},
//    "last_modified": {"date": "...", "timezone": "...", "timezone_type": "..."},
//    "used_branches": "...", "lastLanguageCode": "en"}
// The version list: [{"id": ..., "version": "1.0", "active": true,
//                     "last_translation_modification": {"date": ..., ...}}, ...]
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/io/json.h"

namespace game {

struct LastMod {
    std::string date;
    std::string timezone;
    std::string timezone_type;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("date", &LastMod::date), Field("timezone", &LastMod::timezone),
                               Field("timezone_type", &LastMod::timezone_type));
    }
};

/// Language code as the server spells it ("en", "de", "cz") to its texts by key, in the order of
/// the document: the language list and the rewritten file follow that order.
class LanguageTable {
  public:
    using Texts = std::map<std::string, std::string>;
    using Entry = std::pair<std::string, Texts>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(std::string_view code);
    const_iterator find(std::string_view code) const;
    bool contains(std::string_view code) const { return find(code) != end(); }
    /// The texts of a language; throws std::out_of_range for a code that is not there.
    const Texts& at(std::string_view code) const;
    /// The texts of a language, appended at the end when it is new.
    Texts& operator[](std::string_view code);

  private:
    std::vector<Entry> entries_;
};

struct AllLanguageData {
    LanguageTable content;
    std::optional<LastMod> last_modified;
    std::optional<std::string> used_branches;
    std::optional<std::string> lastLanguageCode;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("content", &AllLanguageData::content),
                               Field("last_modified", &AllLanguageData::last_modified),
                               Field("used_branches", &AllLanguageData::used_branches),
                               Field("lastLanguageCode", &AllLanguageData::lastLanguageCode));
    }
};

struct TranslationVersion {
    std::string id;
    std::string version;
    bool active = false;
    LastMod last_translation_modification;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("id", &TranslationVersion::id), Field("version", &TranslationVersion::version),
            Field("active", &TranslationVersion::active),
            Field("last_translation_modification", &TranslationVersion::last_translation_modification));
    }
};

/// Reads an all-languages document. False (with the reason) when the text is not JSON, does not
/// fit the record, or holds no "content" object: such a text is never taken for the texts.
bool ParseAllLanguageData(std::string_view text, AllLanguageData& out, std::string* error = nullptr);

/// Seconds since 1970-01-01 UTC of a server date such as "2024-03-01 09:00:00.000000". A date with
/// "Z" or an offset ("+01:00") is taken at that offset; one without counts as the device's local
/// time. nullopt when it cannot be read.
std::optional<long long> ParseServerDateToUnixSeconds(std::string_view text);

}  // namespace game

template <>
struct engine::json::Codec<game::LanguageTable> {
    static Json Write(const game::LanguageTable& table);
    static void Read(const Json& j, game::LanguageTable& out, Match match);
};

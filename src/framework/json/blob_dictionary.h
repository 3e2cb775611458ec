#pragma once
// A dictionary from blob name to blob text that keeps its entries in the order they were first
// added. The save's JSON text, and with it the local save's hash and the upload body, is written in
// this order, so two runs that store the same blobs in the same order write the same text.
//
//   BlobDictionary blobs;
//   blobs.Set("UserData", "{...}");          // appended; a name set again keeps its place
//   engine::json::Write(blobs).dump();       // {"UserData":"{...}"}
//
// Lookups walk the entries: a save holds a handful of blobs.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/json.h"

namespace game {

class BlobDictionary {
  public:
    using Entry = std::pair<std::string, std::string>;

    BlobDictionary() = default;
    BlobDictionary(std::initializer_list<Entry> entries) {
        for (const auto& [name, text] : entries) Set(name, text);
    }

    /// The text of the name, or null.
    const std::string* Find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.first == name) return &e.second;
        return nullptr;
    }
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    /// The text of the name; throws std::out_of_range when there is none.
    const std::string& at(std::string_view name) const {
        if (const std::string* text = Find(name)) return *text;
        throw std::out_of_range("no blob \"" + std::string(name) + "\"");
    }
    /// Sets the text of a name; a new name goes to the end.
    void Set(std::string name, std::string text) {
        for (auto& e : entries_)
            if (e.first == name) {
                e.second = std::move(text);
                return;
            }
        entries_.emplace_back(std::move(name), std::move(text));
    }
    bool Remove(std::string_view name) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == name) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// Same names with the same texts in the same order.
    bool operator==(const BlobDictionary&) const = default;

  private:
    std::vector<Entry> entries_;
};

}  // namespace game

/// JSON form: an object from name to text, in the dictionary's order. Reading takes the members in
/// the order of the text; a name given twice keeps its first place and its last text.
template <>
struct engine::json::Codec<game::BlobDictionary> {
    static Json Write(const game::BlobDictionary& blobs) {
        Json o = Json::object();
        // Names are unique already; appending skips the ordered object's key search.
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(o.get_ref<Json::object_t&>());
        members.reserve(blobs.size());
        for (const auto& [name, text] : blobs) members.emplace_back(name, Json(text));
        return o;
    }
    static void Read(const Json& j, game::BlobDictionary& blobs, Match) {
        blobs.Clear();
        if (j.is_null()) return;
        if (!j.is_object()) throw TypeError(std::string("expected an object of blobs, got ") + KindName(j));
        for (const auto& [name, text] : j.items()) {
            if (!text.is_string() && !text.is_null())
                throw TypeError("blob \"" + name + "\": expected a text, got " + KindName(text));
            blobs.Set(name, text.is_null() ? std::string() : text.get<std::string>());
        }
    }
};

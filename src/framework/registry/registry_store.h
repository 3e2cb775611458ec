#pragma once
// Storage shared by the service and module registries: entries keyed by the type they were
// registered under, iterated in insertion order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_name.h"

namespace game::detail {

template <class Interface>
class RegistryStore {
  public:
    struct Entry {
        std::type_index key = typeid(void);
        std::string typeName;
        Interface* iface = nullptr;        // what the lifecycle calls go to
        void* typed = nullptr;             // the pointer as the registering type, cast back on lookup
        std::unique_ptr<Interface> owned;  // set when the registry created a plain object
        engine::Component* component = nullptr;
        std::weak_ptr<void> life;  // set for engine objects: a destroyed component reads as none
        bool tracked = false;
        bool alive() const { return !tracked || !life.expired(); }
    };

    Entry* Find(std::type_index key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : it->second;
    }
    /// Find(typeid(T)), remembered per T until any store changes: game code asks for the same
    /// services many times a frame and the set of entries changes only at start-up and reset.
    template <class T>
    Entry* FindType() {
        struct Cached {
            const RegistryStore* store = nullptr;
            std::uint64_t changes = 0;
            Entry* entry = nullptr;
        };
        thread_local Cached cached;
        if (cached.store != this || cached.changes != StoreChanges()) {
            cached.entry = Find(typeid(T));
            cached.store = this;
            cached.changes = StoreChanges();
        }
        return cached.entry;
    }
    Entry& Add(std::unique_ptr<Entry> e) {
        ++StoreChanges();
        Entry* raw = e.get();
        index_[raw->key] = raw;
        entries_.push_back(std::move(e));
        return *raw;
    }
    /// Removes the entry under key (and deletes an owned object).
    void Remove(std::type_index key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        ++StoreChanges();
        Entry* raw = it->second;
        index_.erase(it);
        for (auto e = entries_.begin(); e != entries_.end(); ++e)
            if (e->get() == raw) {
                entries_.erase(e);
                break;
            }
    }
    /// Stores p as found under As (a class it derives from), replacing what was stored under As.
    template <class As, class T>
    void AddAs(T* p) {
        auto e = std::make_unique<Entry>();
        e->key = typeid(As);
        e->typeName = engine::ShortTypeName<As>();
        e->iface = static_cast<Interface*>(p);
        e->typed = static_cast<As*>(p);
        Track(*e, p);
        Remove(typeid(As));
        Add(std::move(e));
    }
    /// Removes every entry whose lifecycle calls go to iface.
    void RemoveFor(const Interface* iface) {
        for (auto e = entries_.begin(); e != entries_.end();) {
            if ((*e)->iface != iface) {
                ++e;
                continue;
            }
            ++StoreChanges();
            index_.erase((*e)->key);
            e = entries_.erase(e);
        }
    }
    void Clear() {
        ++StoreChanges();
        index_.clear();
        entries_.clear();
    }
    /// Fills the engine-object fields of e from the registered pointer.
    template <class T>
    static void Track(Entry& e, T* p) {
        if (auto* obj = dynamic_cast<engine::Object*>(p)) {
            e.life = obj->LifeToken();
            e.tracked = true;
            e.component = dynamic_cast<engine::Component*>(obj);
        }
    }
    std::size_t size() const { return entries_.size(); }
    Entry& at(std::size_t i) { return *entries_[i]; }
    std::vector<std::type_index> Keys() const {
        std::vector<std::type_index> keys;
        keys.reserve(entries_.size());
        for (auto& e : entries_) keys.push_back(e->key);
        return keys;
    }

    ~RegistryStore() { ++StoreChanges(); }

  private:
    /// Counts changes of every store of this kind, so a remembered lookup never outlives its
    /// entry, not even when a store is destroyed and another one takes its address.
    static std::uint64_t& StoreChanges() {
        static std::uint64_t changes = 1;
        return changes;
    }
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::type_index, Entry*> index_;
};

}  // namespace game::detail

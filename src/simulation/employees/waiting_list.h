#pragma once
// A class-wide list of employees waiting to be called (janitors, leads, technicians).
// An employee is listed at most once, and the list never hands out an employee whose object is
// destroyed or about to be: such entries are dropped whenever the list is read.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace game {

template <class T>
class WaitingList {
  public:
    using iterator = typename std::vector<engine::Ref<T>>::iterator;

    iterator begin() {
        Purge();
        return items_.begin();
    }
    iterator end() { return items_.end(); }
    std::size_t size() {
        Purge();
        return items_.size();
    }
    bool empty() { return size() == 0; }
    /// Entry i of the live entries (check size() first).
    T* operator[](std::size_t i) {
        Purge();
        return items_.at(i).get();
    }
    bool Contains(const T* member) {
        Purge();
        return std::any_of(items_.begin(), items_.end(), [&](const engine::Ref<T>& r) { return r.get() == member; });
    }
    /// Appends the member unless it is listed already.
    void Add(T* member) {
        if (!member || Contains(member)) return;
        items_.push_back(engine::Ref<T>(member));
    }
    /// Removes the member; false when it was not listed.
    bool Remove(const T* member) {
        auto it =
            std::find_if(items_.begin(), items_.end(), [&](const engine::Ref<T>& r) { return r.get() == member; });
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    void clear() { items_.clear(); }
    /// The live members in list order.
    std::vector<T*> Members() {
        Purge();
        std::vector<T*> out;
        out.reserve(items_.size());
        for (auto& r : items_) out.push_back(r.get());
        return out;
    }

  private:
    void Purge() {
        items_.erase(std::remove_if(items_.begin(), items_.end(),
                                    [](const engine::Ref<T>& r) {
                                        T* t = r.get();
                                        return !t || t->IsPendingDestroy() ||
                                               (t->gameObject() && t->gameObject()->IsPendingDestroy());
                                    }),
                     items_.end());
    }
    std::vector<engine::Ref<T>> items_;
};

}  // namespace game

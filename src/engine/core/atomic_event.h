#pragma once
// A multicast event whose handler list may be changed from any thread: Add and Remove swap the
// whole list with compare-and-swap, and a raise works on the list as it was when the raise began.
// Otherwise it behaves as Event (event.h): a handler added twice is held, and called, twice;
// Remove drops the last matching occurrence; a bound member of a destroyed Object is skipped.
// Raising is meant for one thread (the main thread): handlers run on the raising thread.
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace engine {

template <class... Args>
class AtomicEvent {
  public:
    using Fn = std::function<void(Args...)>;

    AtomicEvent() = default;
    AtomicEvent(const AtomicEvent&) = delete;
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    void Add(EventToken token, Fn fn) {
        detail::HandlerKey key;
        key.token = token;
        key.bound = true;
        Append(Entry{key, std::move(fn), {}, false});
    }
    /// An anonymous handler (only Clear drops it).
    void Add(Fn fn) { Append(Entry{{}, std::move(fn), {}, false}); }

    template <class C, class B, class R, class... P>
    requires std::is_base_of_v<B, C>
    void Add(C* obj, R (B::*m)(P...)) {
        B* base = obj;
        Entry e{detail::MemberKey(base, m), [base, m](Args... a) { (base->*m)(a...); }, {}, false};
        if constexpr (std::is_base_of_v<Object, C>) {
            e.life = ObjectLifeToken(obj);
            e.checkLife = true;
        }
        Append(std::move(e));
    }
    template <class C, class B, class R, class... P>
    requires std::is_base_of_v<B, C>
    void Remove(C* obj, R (B::*m)(P...)) { RemoveKey(detail::MemberKey(static_cast<B*>(obj), m)); }
    void Remove(EventToken token) {
        detail::HandlerKey key;
        key.token = token;
        key.bound = true;
        RemoveKey(key);
    }
    template <class C, class B, class R, class... P>
    requires std::is_base_of_v<B, C>
    void RemoveThenAdd(C* obj, R (B::*m)(P...)) {
        Remove(obj, m);
        Add(obj, m);
    }
    void RemoveThenAdd(EventToken token, Fn fn) {
        Remove(token);
        Add(token, std::move(fn));
    }

    void Clear() { list_.store(nullptr); }
    std::size_t size() const {
        auto l = list_.load();
        return l ? l->size() : 0;
    }
    bool empty() const { return size() == 0; }

    void Invoke(Args... args) const {
        auto snapshot = list_.load();
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.checkLife && e.life.expired()) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

  private:
    struct Entry {
        detail::HandlerKey key;
        Fn fn;
        std::weak_ptr<void> life;
        bool checkLife = false;
    };
    using List = std::vector<Entry>;

    void Append(Entry e) {
        auto current = list_.load();
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            next->push_back(e);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement)) return;
        }
    }
    void RemoveKey(const detail::HandlerKey& key) {
        auto current = list_.load();
        for (;;) {
            if (!current) return;
            std::ptrdiff_t found = -1;
            for (std::size_t i = current->size(); i-- > 0;)
                if ((*current)[i].key == key) {
                    found = static_cast<std::ptrdiff_t>(i);
                    break;
                }
            if (found < 0) return;
            auto next = std::make_shared<List>(*current);
            next->erase(next->begin() + found);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace engine

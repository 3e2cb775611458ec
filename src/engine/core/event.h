#pragma once
// Multicast events.
//
// - Add appends: the same handler added twice is held, and called, twice.
// - Remove drops the last matching occurrence only.
// - Invoke works on a snapshot taken when the raise starts, so handlers may add or remove
//   handlers (themselves included) while it runs; such changes apply from the next raise.
// - Identity for removal: (object, member function) for bound members, an explicit token for
//   lambdas. A lambda added without a token cannot be removed one by one (only Clear drops it).
// - A bound member of an engine Object whose object is gone is skipped, not called.
// - An exception from a handler stops the raise and reaches the caller, as a delegate call would.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
std::weak_ptr<void> ObjectLifeToken(const Object* object);

/// Explicit identity for lambda handlers. Any distinct pointer or number works.
struct EventToken {
    const void* owner = nullptr;
    std::uintptr_t id = 0;
    constexpr bool operator==(const EventToken&) const = default;
};

/// A process-unique token for a lambda handler.
EventToken NewEventToken();

namespace detail {
struct HandlerKey {
    const void* object = nullptr;
    std::array<unsigned char, 32> member{};
    std::size_t memberSize = 0;
    EventToken token{};
    bool bound = false;  // false for anonymous lambdas (never matched)
    bool operator==(const HandlerKey& o) const {
        return bound && o.bound && object == o.object && memberSize == o.memberSize &&
               std::memcmp(member.data(), o.member.data(), memberSize) == 0 && token == o.token;
    }
};

template <class C, class M>
HandlerKey MemberKey(const C* obj, M m) {
    static_assert(sizeof(M) <= 32, "member pointer too large");
    HandlerKey key;
    key.object = obj;
    std::memcpy(key.member.data(), &m, sizeof(M));
    key.memberSize = sizeof(M);
    key.bound = true;
    return key;
}
}  // namespace detail

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    // Events belong to their owner; copying one would duplicate subscriptions silently.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a lambda (or any callable) under a token so that it can be removed later.
    void Add(EventToken token, Fn fn) {
        detail::HandlerKey key;
        key.token = token;
        key.bound = true;
        Append(Entry{key, std::move(fn), {}, false});
    }
    /// Adds an anonymous handler.
    void Add(Fn fn) { Append(Entry{{}, std::move(fn), {}, false}); }
    Event& operator+=(Fn fn) {
        Add(std::move(fn));
        return *this;
    }

    /// Adds a bound member function (of the object's class or of one of its bases).
    template <class C, class B, class R, class... P>
    requires std::is_base_of_v<B, C>
    void Add(C* obj, R (B::*m)(P...)) { Append(MakeMember(obj, m)); }
    template <class C, class B, class R, class... P>
    requires std::is_base_of_v<B, C>
    void Remove(C* obj, R (B::*m)(P...)) { RemoveKey(detail::MemberKey(static_cast<B*>(obj), m)); }
    void Remove(EventToken token) {
        detail::HandlerKey key;
        key.token = token;
        key.bound = true;
        RemoveKey(key);
    }
    /// Remove, then add: keeps the handler held once.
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

    void Clear() { list_.reset(); }
    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }

    void Invoke(Args... args) const {
        auto snapshot = list_;  // later changes replace list_, never mutate the snapshot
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

    template <class C, class B, class R, class... P>
    static Entry MakeMember(C* obj, R (B::*m)(P...)) {
        B* base = obj;
        Entry e{detail::MemberKey(base, m), [base, m](Args... a) { (base->*m)(a...); }, {}, false};
        if constexpr (std::is_base_of_v<Object, C>) {
            e.life = ObjectLifeToken(obj);
            e.checkLife = true;
        }
        return e;
    }
    void Append(Entry e) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back(std::move(e));
        list_ = std::move(next);
    }
    void RemoveKey(const detail::HandlerKey& key) {
        if (!list_) return;
        for (std::size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> list_;
};

}  // namespace engine

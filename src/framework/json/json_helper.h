#pragma once
// Writers that decide per record member what goes into the JSON text, on top of the engine's JSON
// records (types with a static Fields()).
//
// Depth pruning: under a DepthTracker, objects nested deeper than the resolver's depth are written
// with their marked members only. A record marks members by naming them in
//     static auto JsonIncludeAtDepth() { return std::array<std::string_view, 1>{"Id"}; }
//
//     JsonHelper::DepthPruningContractResolver resolver(0);
//     auto tracker = JsonHelper::DepthPruningContractResolver::CreateTracker();
//     std::string text = resolver.Write(save).dump();   // top object in full, nested ones pruned
//
// CustomContractResolver writes no member at all while its condition is false; a record can add
// a condition of its own per member with `bool ShouldSerialize(std::string_view member) const`.
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/io/json.h"

namespace game {

namespace json_detail {

template <class T>
concept Record = engine::json::detail::HasFields<T> && !engine::json::detail::HasCodec<T>;

template <class T>
bool MemberMarked(std::string_view name) {
    if constexpr (requires { T::JsonIncludeAtDepth(); }) {
        for (std::string_view marked : T::JsonIncludeAtDepth())
            if (marked == name) return true;
    }
    return false;
}

template <class T>
bool MemberAllowedByRecord(const T& record, std::string_view name) {
    if constexpr (requires {
                      { record.ShouldSerialize(name) } -> std::convertible_to<bool>;
                  })
        return record.ShouldSerialize(name);
    else
        return true;
}

/// Writes like engine::json::Write, asking policy before every member of every record:
/// policy.Begin<T>(record) -> state, policy.Include<T>(state, record, name) -> bool, policy.End(state).
template <class Policy, class T>
engine::json::Json WriteWith(Policy& policy, const T& v) {
    using engine::json::Json;
    namespace d = engine::json::detail;
    if constexpr (Record<T>) {
        auto state = policy.template Begin<T>(v);
        struct Guard {
            Policy& p;
            decltype(state)& s;
            ~Guard() { p.End(s); }
        } guard{policy, state};
        Json o = Json::object();
        std::apply(
            [&](const auto&... f) {
                ((policy.template Include<T>(state, v, f.name)
                      ? (void)(o[std::string(f.name)] = WriteWith(policy, v.*(f.member)))
                      : (void)0),
                 ...);
            },
            T::Fields());
        return o;
    } else if constexpr (d::IsOptional<T>::value || d::IsSmartPtr<T>::value) {
        return v ? WriteWith(policy, *v) : Json(nullptr);
    } else if constexpr (d::IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(WriteWith(policy, static_cast<const typename T::value_type&>(e)));
        return a;
    } else if constexpr (d::IsMap<T>::value) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[d::KeyToString(k)] = WriteWith(policy, e);
        return o;
    } else {
        return engine::json::Write(v);
    }
}

}  // namespace json_detail

/// Holds the depth-pruning resolver and its tracker.
class JsonHelper : public engine::Component {
  public:
    /// How deep the current write is; one per thread is current.
    class DepthTracker {
      public:
        ~DepthTracker() { Dispose(); }
        DepthTracker(const DepthTracker&) = delete;
        DepthTracker& operator=(const DepthTracker&) = delete;
        /// Restores the tracker this one replaced; only the first call does anything.
        void Dispose();
        int Depth = 0;

      private:
        friend class JsonHelper;
        DepthTracker() = default;
        DepthTracker* previous_ = nullptr;
        std::atomic<bool> disposed_{false};
    };

    class DepthPruningContractResolver {
      public:
        /// depth < 0 throws std::out_of_range naming "depth".
        explicit DepthPruningContractResolver(int depth = 0);
        int depth() const { return depth_; }

        /// A new tracker, current for the calling thread until disposed.
        static std::unique_ptr<DepthTracker> CreateTracker();
        /// The calling thread's current tracker, or none.
        static DepthTracker* Current();

        /// The JSON of value; without a current tracker every member is written.
        template <class T>
        engine::json::Json Write(const T& value) const {
            Policy policy{depth_};
            return json_detail::WriteWith(policy, value);
        }

      private:
        struct Policy {
            int depth;
            template <class T>
            bool Begin(const T&) {
                DepthTracker* t = Current();
                bool pruned = t && t->Depth > depth;
                if (t) ++t->Depth;
                return pruned;
            }
            template <class T>
            bool Include(bool pruned, const T&, std::string_view name) {
                return !pruned || json_detail::MemberMarked<T>(name);
            }
            void End(bool) {
                if (DepthTracker* t = Current()) --t->Depth;
            }
        };
        int depth_;
    };
};

/// Writes members only while condition() holds (asked for every member).
class CustomContractResolver {
  public:
    explicit CustomContractResolver(std::function<bool()> condition) : condition_(std::move(condition)) {}

    template <class T>
    engine::json::Json Write(const T& value) const {
        Policy policy{&condition_};
        return json_detail::WriteWith(policy, value);
    }

  private:
    struct Policy {
        const std::function<bool()>* condition;
        template <class T>
        int Begin(const T&) {
            return 0;
        }
        template <class T>
        bool Include(int, const T& record, std::string_view name) {
            return (*condition && (*condition)()) && json_detail::MemberAllowedByRecord(record, name);
        }
        void End(int) {}
    };
    std::function<bool()> condition_;
};

}  // namespace game

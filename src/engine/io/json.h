#pragma once
// JSON reading and writing on nlohmann-json, with records declared once for both directions.
//
//   struct Foo {
//       int A = 1;
//       std::string B;
//       std::vector<int> C;
//       static auto Fields() {
//           return std::make_tuple(engine::json::Field("A", &Foo::A), engine::json::Field("B", &Foo::B),
//                                  engine::json::Field("C", &Foo::C));
//       }
//   };
//   Foo foo;
//   engine::json::Read(engine::json::Parse(text), foo);      // absent keys keep their defaults
//   std::string out = engine::json::Write(foo).dump();       // keys in declaration order
//
// A derived record lists its base's fields first:
//   static auto Fields() { return std::tuple_cat(Base::Fields(), std::make_tuple(Field("X", &Derived::X))); }
// (a base member pointer works on the derived object as it stands).
//
// Value kinds: bool, every integer type (64-bit exact), float and double, std::string, enums (as
// their number), std::optional / std::unique_ptr / std::shared_ptr (null when empty), std::vector,
// std::map and std::unordered_map with text, integer or enum keys (as JSON objects), Json itself,
// nested records (any type with a static Fields()), and any type with a Codec<T> specialisation:
//
//   template <> struct engine::json::Codec<Money> {
//       static Json Write(const Money& m);
//       static void Read(const Json& j, Money& m, Match match);
//   };
//
// Reading is lenient about scalars the way the servers send them: a number given as text ("12"),
// a flag given as text ("True") or as 0/1, a number read into a text field. Anything else that does
// not fit throws TypeError naming the member path ("Offers[2].Price: expected a number, got object").
// null clears texts, lists, maps and optionals and leaves numbers, flags and records as they were.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::json {

/// Keeps members in the order they were added, so records write in declaration order.
using Json = nlohmann::ordered_json;

/// How record member names are matched against JSON keys. CaseInsensitive tries the exact name
/// first, then compares ASCII letters without regard to case.
enum class Match { Exact, CaseInsensitive };

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Malformed JSON text. position() is the byte offset (0-based) where the reader gave up.
class ParseError : public Error {
  public:
    ParseError(std::size_t position, int line, int column, std::string reason);
    std::size_t position() const { return position_; }
    int line() const { return line_; }
    int column() const { return column_; }
    const std::string& reason() const { return reason_; }

  private:
    std::size_t position_;
    int line_, column_;
    std::string reason_;
};

/// A JSON value that does not fit the member it is read into.
class TypeError : public Error {
  public:
    using Error::Error;
};

/// A value that ReadLenient passed over: where it is ("UserData.LastTime", "Rows[2].Level"; empty
/// for the whole value) and why it did not read (the message names the path as well).
struct Skipped {
    std::string path;
    std::string message;
};

/// Deepest nesting Parse accepts; deeper text is refused before it reaches the parser.
inline constexpr int kMaxDepth = 512;

/// Parses JSON text; throws ParseError (never crashes, also on invalid UTF-8 or hostile nesting).
Json Parse(std::string_view text);
/// Parses JSON text; on failure returns nullopt and puts the message in *error.
std::optional<Json> TryParse(std::string_view text, std::string* error = nullptr);
/// JSON text of a value (indent < 0: compact). Invalid UTF-8 in texts is replaced, never thrown.
std::string Dump(const Json& j, int indent = -1);

/// A member of an object by key, or nullptr; with Match::CaseInsensitive the exact key wins.
const Json* Find(const Json& object, std::string_view key, Match match = Match::Exact);

/// Name of a JSON value's kind for messages ("number", "text", ...).
const char* KindName(const Json& j);

template <class C, class T>
struct FieldRef {
    std::string_view name;
    T C::*member;
};

/// Declares one member of a record. The name must outlive the call (a literal).
template <class C, class T>
constexpr FieldRef<C, T> Field(std::string_view name, T C::*member) {
    return {name, member};
}

/// Specialise for a type that writes and reads itself (see the header comment).
template <class T>
struct Codec {};

namespace detail {

/// Member path for error messages, built only when an error is raised.
struct Path {
    const Path* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;
};
std::string PathText(const Path* p);
[[noreturn]] void Fail(const Path* p, const std::string& what);
[[noreturn]] void FailKind(const Path* p, const char* expected, const Json& got);

bool KeyEquals(std::string_view a, std::string_view b, Match match);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsSmartPtr : std::false_type {};
template <class T>
struct IsSmartPtr<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsSmartPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept HasCodec = requires(const T& t, T& m, const Json& j) {
    { Codec<T>::Write(t) } -> std::convertible_to<Json>;
    Codec<T>::Read(j, m, Match::Exact);
};
template <class T>
concept HasFields = requires {
    T::Fields();
};

template <class T>
constexpr bool IsPlainInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Scalars, defined in json.cpp.
bool ReadBool(const Json& j, const Path* p);
std::int64_t ReadSigned(const Json& j, std::int64_t lo, std::int64_t hi, const Path* p);
std::uint64_t ReadUnsigned(const Json& j, std::uint64_t hi, const Path* p);
double ReadDouble(const Json& j, const Path* p);
std::string ReadString(const Json& j, const Path* p);
/// A float as the double with the same shortest decimal text (0.1f writes as 0.1).
double FloatToDouble(float f);
std::int64_t ParseSignedKey(std::string_view key, const Path* p);
std::uint64_t ParseUnsignedKey(std::string_view key, const Path* p);

template <class T>
Json WriteValue(const T& v);
template <class T>
void ReadValue(const Json& j, T& out, Match m, const Path* p);

template <class K>
std::string KeyToString(const K& k) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(k));
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(k));
    } else {
        static_assert(IsPlainInteger<K>, "map keys must be text, integers or enums");
        return std::to_string(k);
    }
}

template <class K>
K KeyFromString(const std::string& s, const Path* p) {
    if constexpr (std::is_same_v<K, std::string>) {
        return s;
    } else if constexpr (std::is_enum_v<K>) {
        using U = std::underlying_type_t<K>;
        return static_cast<K>(KeyFromString<U>(s, p));
    } else {
        static_assert(IsPlainInteger<K>, "map keys must be text, integers or enums");
        if constexpr (std::is_signed_v<K>) {
            auto v = ParseSignedKey(s, p);
            if (v < std::numeric_limits<K>::min() || v > std::numeric_limits<K>::max())
                Fail(p, "key \"" + s + "\" is out of range");
            return static_cast<K>(v);
        } else {
            auto v = ParseUnsignedKey(s, p);
            if (v > std::numeric_limits<K>::max()) Fail(p, "key \"" + s + "\" is out of range");
            return static_cast<K>(v);
        }
    }
}

template <class T>
Json WriteValue(const T& v) {
    if constexpr (HasCodec<T>) {
        return Codec<T>::Write(v);
    } else if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (IsPlainInteger<T>) {
        if constexpr (std::is_signed_v<T>)
            return Json(static_cast<std::int64_t>(v));
        else
            return Json(static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(FloatToDouble(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<double>(v));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Json(std::string(std::string_view(v)));
    } else if constexpr (IsOptional<T>::value || IsSmartPtr<T>::value) {
        return v ? WriteValue(*v) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(WriteValue(static_cast<const typename T::value_type&>(e)));
        return a;
    } else if constexpr (IsMap<T>::value) {
        Json o = Json::object();
        // Map keys are unique already; appending skips the ordered object's linear key search.
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(o.get_ref<Json::object_t&>());
        members.reserve(v.size());
        for (const auto& [k, e] : v) members.emplace_back(KeyToString(k), WriteValue(e));
        return o;
    } else if constexpr (HasFields<T>) {
        Json o = Json::object();
        std::apply([&](const auto&... f) { ((o[std::string(f.name)] = WriteValue(v.*(f.member))), ...); }, T::Fields());
        return o;
    } else {
        static_assert(sizeof(T) == 0, "engine::json: no way to write this type (add Fields() or a Codec)");
    }
}

template <class Rec, class C, class M>
void ReadField(const Json& obj, Rec& out, const FieldRef<C, M>& f, Match m, const Path* p) {
    const Json* v = Find(obj, f.name, m);
    if (!v) return;  // absent: keep the default
    Path here{p, f.name};
    ReadValue(*v, out.*(f.member), m, &here);
}

template <class T>
void ReadValue(const Json& j, T& out, Match m, const Path* p) {
    if constexpr (HasCodec<T>) {
        try {
            Codec<T>::Read(j, out, m);
        } catch (const TypeError& e) {
            if (!p) throw;
            Fail(p, e.what());  // the codec knows what went wrong, not where
        } catch (const nlohmann::json::exception& e) {
            Fail(p, e.what());
        }
    } else if constexpr (std::is_same_v<T, Json>) {
        out = j;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_null()) out = ReadBool(j, p);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U u = static_cast<U>(out);
        ReadValue(j, u, m, p);
        out = static_cast<T>(u);
    } else if constexpr (IsPlainInteger<T>) {
        if (j.is_null()) return;
        if constexpr (std::is_signed_v<T>)
            out = static_cast<T>(ReadSigned(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), p));
        else
            out = static_cast<T>(ReadUnsigned(j, std::numeric_limits<T>::max(), p));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_null()) return;
        const double d = ReadDouble(j, p);
        if constexpr (std::is_same_v<T, float>)
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                Fail(p, "number " + Dump(j) + " is out of range");
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = j.is_null() ? std::string() : ReadString(j, p);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type v{};
            ReadValue(j, v, m, p);
            out = std::move(v);
        }
    } else if constexpr (IsSmartPtr<T>::value) {
        using E = typename T::element_type;
        if (j.is_null()) {
            out.reset();
        } else {
            auto v = std::make_unique<E>();
            ReadValue(j, *v, m, p);
            out = std::move(v);
        }
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) FailKind(p, "a list", j);
        out.reserve(j.size());
        std::size_t i = 0;
        for (const auto& e : j) {
            Path here{p, {}, i++, true};
            typename T::value_type v{};
            ReadValue(e, v, m, &here);
            out.push_back(std::move(v));
        }
    } else if constexpr (IsMap<T>::value) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_object()) FailKind(p, "an object", j);
        for (const auto& [k, e] : j.items()) {
            Path here{p, k};
            typename T::mapped_type v{};
            ReadValue(e, v, m, &here);
            out.insert_or_assign(KeyFromString<typename T::key_type>(k, &here), std::move(v));
        }
    } else if constexpr (HasFields<T>) {
        if (j.is_null()) return;
        if (!j.is_object()) FailKind(p, "an object", j);
        std::apply([&](const auto&... f) { (ReadField(j, out, f, m, p), ...); }, T::Fields());
    } else {
        static_assert(sizeof(T) == 0, "engine::json: no way to read this type (add Fields() or a Codec)");
    }
}

// ---- Reading value by value (ReadLenient) ----

template <class T>
concept HasLenientCodec = HasCodec<T> && requires(const Json& j, T& m, std::vector<Skipped>& s) {
    Codec<T>::ReadLenient(j, m, Match::Exact, static_cast<const Path*>(nullptr), s);
};

void Skip(const Path* p, std::string message, std::vector<Skipped>& skipped);
void SkipKind(const Path* p, const char* expected, const Json& got, std::vector<Skipped>& skipped);
/// Whether one of the entries from index `before` on passed over the value at p as a whole.
bool SkippedWhole(const Path* p, const std::vector<Skipped>& skipped, std::size_t before);

template <class T>
void ReadValueLenient(const Json& j, T& out, Match m, const Path* p, std::vector<Skipped>& skipped);

template <class Rec, class C, class M>
void ReadFieldLenient(const Json& obj, Rec& out, const FieldRef<C, M>& f, Match m, const Path* p,
                      std::vector<Skipped>& skipped) {
    const Json* v = Find(obj, f.name, m);
    if (!v) return;
    Path here{p, f.name};
    ReadValueLenient(*v, out.*(f.member), m, &here, skipped);
}

template <class T>
void ReadValueLenient(const Json& j, T& out, Match m, const Path* p, std::vector<Skipped>& skipped) {
    if constexpr (HasLenientCodec<T>) {
        try {
            Codec<T>::ReadLenient(j, out, m, p, skipped);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            Skip(p, e.what(), skipped);
        }
    } else if constexpr (HasCodec<T> || std::is_same_v<T, Json>) {
        // A codec's value reads whole or not at all.
        try {
            if constexpr (std::is_copy_constructible_v<T>) {
                T value = out;
                ReadValue(j, value, m, p);
                out = std::move(value);
            } else {
                ReadValue(j, out, m, p);
            }
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const TypeError& e) {
            skipped.push_back({PathText(p), e.what()});
        } catch (const std::exception& e) {
            Skip(p, e.what(), skipped);
        }
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        const std::size_t before = skipped.size();
        typename T::value_type v{};
        ReadValueLenient(j, v, m, p, skipped);
        if (!SkippedWhole(p, skipped, before)) out = std::move(v);
    } else if constexpr (IsSmartPtr<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        const std::size_t before = skipped.size();
        auto v = std::make_unique<typename T::element_type>();
        ReadValueLenient(j, *v, m, p, skipped);
        if (!SkippedWhole(p, skipped, before)) out = std::move(v);
    } else if constexpr (IsVector<T>::value) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) return SkipKind(p, "a list", j, skipped);
        // Every element keeps its place: one that does not read is its type's default.
        T list;
        list.reserve(j.size());
        std::size_t i = 0;
        for (const auto& e : j) {
            Path here{p, {}, i++, true};
            typename T::value_type v{};
            ReadValueLenient(e, v, m, &here, skipped);
            list.push_back(std::move(v));
        }
        out = std::move(list);
    } else if constexpr (IsMap<T>::value) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_object()) return SkipKind(p, "an object", j, skipped);
        T map;
        for (const auto& [k, e] : j.items()) {
            Path here{p, k};
            typename T::key_type key{};
            try {
                key = KeyFromString<typename T::key_type>(k, &here);
            } catch (const TypeError& error) {
                skipped.push_back({PathText(&here), error.what()});
                continue;
            }
            typename T::mapped_type v{};
            ReadValueLenient(e, v, m, &here, skipped);
            map.insert_or_assign(std::move(key), std::move(v));
        }
        out = std::move(map);
    } else if constexpr (HasFields<T>) {
        if (j.is_null()) return;
        if (!j.is_object()) return SkipKind(p, "an object", j, skipped);
        std::apply([&](const auto&... f) { (ReadFieldLenient(j, out, f, m, p, skipped), ...); }, T::Fields());
    } else {
        try {
            ReadValue(j, out, m, p);
        } catch (const TypeError& e) {
            skipped.push_back({PathText(p), e.what()});
        }
    }
}

}  // namespace detail

/// The JSON value of v (records as objects in declaration order).
template <class T>
Json Write(const T& v) {
    return detail::WriteValue(v);
}

/// Reads j into out. Absent keys keep the values out already has; unknown keys are ignored.
/// Throws TypeError when a value does not fit.
template <class T>
void Read(const Json& j, T& out, Match match = Match::Exact) {
    detail::ReadValue(j, out, match, nullptr);
}

/// Read without exceptions: false (with the message in *error) when a value does not fit. out may
/// then hold the members read before the bad one.
template <class T>
bool TryRead(const Json& j, T& out, std::string* error = nullptr, Match match = Match::Exact) {
    try {
        detail::ReadValue(j, out, match, nullptr);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

/// Reads j into out value by value: a member, list element or map entry that does not fit keeps
/// the value out had (its default) and is listed in *skipped with its path and the reason; every
/// other value is read as Read reads it. Never throws for a value that does not fit.
template <class T>
void ReadLenient(const Json& j, T& out, std::vector<Skipped>& skipped, Match match = Match::Exact) {
    detail::ReadValueLenient(j, out, match, nullptr, skipped);
}

/// Parses text and reads it into out; throws ParseError or TypeError.
template <class T>
void FromText(std::string_view text, T& out, Match match = Match::Exact) {
    Read(Parse(text), out, match);
}

/// Parses text and reads it into out; false with the message in *error on either failure.
template <class T>
bool TryFromText(std::string_view text, T& out, std::string* error = nullptr, Match match = Match::Exact) {
    auto j = TryParse(text, error);
    return j && TryRead(*j, out, error, match);
}

/// Compact (or indented) JSON text of v.
template <class T>
std::string ToText(const T& v, int indent = -1) {
    return Dump(Write(v), indent);
}

}  // namespace engine::json

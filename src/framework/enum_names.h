#pragma once
// Name tables of the game's enumerations: the member names that sheets, saves, translation keys
// and asset tables use, in declaration order.
//
//   template <> struct game::EnumInfo<RoomType> {
//       static constexpr EnumEntry<RoomType> entries[] = {{RoomType::Office, "Office"}, ...};
//   };
//   game::EnumToString(RoomType::Diner)          // "Diner"; an undefined value prints its number
//   game::EnumParse<RoomType>("diner", true)      // by name (optionally ignoring case) or number
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

/// Specialised next to each enumeration.
template <class E>
struct EnumInfo;

namespace enum_detail {
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace enum_detail

/// The member name, or "" for a value without one.
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& e : EnumInfo<E>::entries)
        if (e.value == value) return e.name;
    return {};
}

template <class E>
constexpr bool EnumIsDefined(E value) {
    for (const auto& e : EnumInfo<E>::entries)
        if (e.value == value) return true;
    return false;
}

/// The member name, or the number as text for a value without one.
template <class E>
std::string EnumToString(E value) {
    if (auto n = EnumName(value); !n.empty()) return std::string(n);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

/// A member by name (exact, or ignoring ASCII case), or a whole number naming a defined value.
/// Surrounding blanks are ignored.
template <class E>
std::optional<E> EnumParse(std::string_view text, bool ignoreCase = false) {
    text = enum_detail::Trim(text);
    for (const auto& e : EnumInfo<E>::entries)
        if (ignoreCase ? enum_detail::EqualsIgnoreCase(e.name, text) : e.name == text) return e.value;
    std::underlying_type_t<E> number{};
    std::string_view digits = !text.empty() && text.front() == '+' ? text.substr(1) : text;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!digits.empty() && res.ec == std::errc() && res.ptr == digits.data() + digits.size() &&
        EnumIsDefined(static_cast<E>(number)))
        return static_cast<E>(number);
    return std::nullopt;
}

/// Every defined value in declaration order.
template <class E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (const auto& e : EnumInfo<E>::entries) out.push_back(e.value);
    return out;
}

}  // namespace game

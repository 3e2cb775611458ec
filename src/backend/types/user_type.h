#pragma once
// The relation of a server user record to the player.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

enum class UserType : std::int32_t {
    Nothing = -1,
    User = 0,
    Friend = 1,
    BlockedUser = 2,
};

template <>
struct EnumInfo<UserType> {
    static constexpr EnumEntry<UserType> entries[] = {
        {UserType::Nothing, "Nothing"},
        {UserType::User, "User"},
        {UserType::Friend, "Friend"},
        {UserType::BlockedUser, "BlockedUser"},
    };
};

}  // namespace game

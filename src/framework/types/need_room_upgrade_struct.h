#pragma once
// The key of a need room's picture: its upgrade level and room type.
#include <compare>

#include "framework/types/room_type.h"

namespace game {

struct NeedRoomUpgradeStruct {
    int Level = 0;
    RoomType Type = RoomType::Office;

    NeedRoomUpgradeStruct() = default;
    NeedRoomUpgradeStruct(int level, RoomType type) : Level(level), Type(type) {}

    friend bool operator==(const NeedRoomUpgradeStruct&, const NeedRoomUpgradeStruct&) = default;
    friend auto operator<=>(const NeedRoomUpgradeStruct&, const NeedRoomUpgradeStruct&) = default;
};

}  // namespace game

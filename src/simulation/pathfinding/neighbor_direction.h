#pragma once
// The four sides on which a waypoint can be linked to the waypoints of a neighbouring room.
#include <cstdint>

#include "framework/enum_names.h"

namespace game {

enum class NeighborDirection : std::int32_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};

template <>
struct EnumInfo<NeighborDirection> {
    static constexpr EnumEntry<NeighborDirection> entries[] = {
        {NeighborDirection::Left, "Left"},
        {NeighborDirection::Right, "Right"},
        {NeighborDirection::Up, "Up"},
        {NeighborDirection::Down, "Down"},
    };
};

}  // namespace game

#pragma once
// Whether a waypoint may be linked on one of its sides.
#include <cstdint>

#include "framework/enum_names.h"

namespace game {

enum class ConnectionStatus : std::int32_t {
    Open = 0,
    Closed = 1,
};

template <>
struct EnumInfo<ConnectionStatus> {
    static constexpr EnumEntry<ConnectionStatus> entries[] = {
        {ConnectionStatus::Open, "Open"},
        {ConnectionStatus::Closed, "Closed"},
    };
};

}  // namespace game

#pragma once
// The state of a desk computer.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// A desk is Ok (the default) or has a broken computer; there are no other values.
enum class DeskState : std::int32_t {
    Ok = 1,
    Broken = 2,
};

template <>
struct EnumInfo<DeskState> {
    static constexpr EnumEntry<DeskState> entries[] = {
        {DeskState::Ok, "Ok"},
        {DeskState::Broken, "Broken"},
    };
};

}  // namespace game

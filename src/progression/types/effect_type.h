/*
 * Pairs an enum with a fixed 32-bit underlying type with a compile-time table of value and name
 * entries; a new enumerator needs its row there too.
 */
#pragma once
// How long a shop buff lasts.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

enum class EffectType : std::int32_t {
    OneTime = 0,
    TillReset = 1,
    Timed = 2,
};

template <>
struct EnumInfo<EffectType> {
    static constexpr EnumEntry<EffectType> entries[] = {
        {EffectType::OneTime, "OneTime"},
        {EffectType::TillReset, "TillReset"},
        {EffectType::Timed, "Timed"},
    };
};

}  // namespace game

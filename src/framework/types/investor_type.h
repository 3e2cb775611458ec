#pragma once
// Investor playground kinds and their states.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// The kind of an investor playground and of its investor.
enum class InvestorType : std::int32_t {
    Golf = 0,
    Bow = 1,
    Jump = 2,
};

template <>
struct EnumInfo<InvestorType> {
    static constexpr EnumEntry<InvestorType> entries[] = {
        {InvestorType::Golf, "Golf"},
        {InvestorType::Bow, "Bow"},
        {InvestorType::Jump, "Jump"},
    };
};

enum class InvestorRoomStatus : std::int32_t {
    Ready = 0,
    InUse = 1,
    Broken = 2,
};

template <>
struct EnumInfo<InvestorRoomStatus> {
    static constexpr EnumEntry<InvestorRoomStatus> entries[] = {
        {InvestorRoomStatus::Ready, "Ready"},
        {InvestorRoomStatus::InUse, "InUse"},
        {InvestorRoomStatus::Broken, "Broken"},
    };
};

}  // namespace game

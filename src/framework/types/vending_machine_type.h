/*
 * Numbers the vending machine kinds without gaps from 0 to 6 and pairs each with its name as text.
 */
#pragma once
// Vending machine kinds.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// Unknown is the poster of a locked card.
enum class VendingMachineType : std::int32_t {
    Energy = 0,
    Coffee = 1,
    Chocolate = 2,
    Love = 3,
    Motivation = 4,
    BubbleTea = 5,
    // Has a number and a name like the real kinds, so code that walks the entries meets it too and
    // must skip it where only real machines count.
    Unknown = 6,
};

template <>
struct EnumInfo<VendingMachineType> {
    static constexpr EnumEntry<VendingMachineType> entries[] = {
        {VendingMachineType::Energy, "Energy"},         {VendingMachineType::Coffee, "Coffee"},
        {VendingMachineType::Chocolate, "Chocolate"},   {VendingMachineType::Love, "Love"},
        {VendingMachineType::Motivation, "Motivation"}, {VendingMachineType::BubbleTea, "BubbleTea"},
        {VendingMachineType::Unknown, "Unknown"},
    };
};

}  // namespace game

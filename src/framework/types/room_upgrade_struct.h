/*
 * Pairs a level with an office type as one comparable value that can be listed field by field for
 * JSON and printed for messages.
 */
#pragma once
// The key of an office upgrade level: its prices, effect values, sprites and boss-shop unlocks.
#include <compare>
#include <string>

#include "engine/io/json.h"
#include "framework/types/room_type.h"

namespace game {

struct RoomUpgradeStruct {
    int Level = 0;
    OfficeType Type = OfficeType::Default;

    RoomUpgradeStruct() = default;
    RoomUpgradeStruct(int level, OfficeType type) : Level(level), Type(type) {}

    friend bool operator==(const RoomUpgradeStruct&, const RoomUpgradeStruct&) = default;
    // Compares in declaration order, Level before Type, so (1, Trainer) sorts before (2, Artist);
    // swapping the members would change the order.
    friend auto operator<=>(const RoomUpgradeStruct&, const RoomUpgradeStruct&) = default;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Level", &RoomUpgradeStruct::Level), Field("Type", &RoomUpgradeStruct::Type));
    }
};

// Prints the type as its number: level 2 with Programmer gives "(level 2, office type 6)".
inline std::string ToString(const RoomUpgradeStruct& key) {
    return "(level " + std::to_string(key.Level) + ", office type " + std::to_string(static_cast<int>(key.Type)) + ")";
}

}  // namespace game

/*
 * Ties each height goal's fixed number to its spelling as text. The enumerators are written in
 * lower case because each one matches its table text exactly, and since sheets may use any letter
 * case, two names must not differ by case alone.
 */
#pragma once
// Unlock ids of height goals; sheets name them in any letter case.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// The numbers have gaps (13, 16, 18): they are the ids the sheets and saves use.
enum class HeightUnlockId : std::int32_t {
    // Zero is also what a value-initialised HeightUnlockId holds, so zeroed data reads as this
    // goal.
    olympia_full = 0,
    unlock_spy = 1,
    unlock_projects = 2,
    unlock_investors = 3,
    tickets_01 = 4,
    tickets_02 = 5,
    unlock_automat01 = 6,
    offer_01 = 7,
    item_01 = 8,
    offer_02 = 9,
    tickets_03 = 10,
    offer_03 = 11,
    item_02 = 12,
    // From here on an id no longer equals its row in the name table: this one is 14 but sits at
    // index 13, and the last, 27, sits at index 24.
    unlock_automat02 = 14,
    offer_04 = 15,
    item_03 = 17,
    offer_05 = 19,
    unlock_automat03 = 20,
    energy_programmer = 21,
    energy_artist = 22,
    energy_trainer = 23,
    skip_a_day = 24,
    skip_a_week = 25,
    bubble_tea = 26,
    unlock_olympia_row = 27,
};

// A new id needs a row here as well as an enumerator; nothing in this header ties the two lists
// together.
template <>
struct EnumInfo<HeightUnlockId> {
    static constexpr EnumEntry<HeightUnlockId> entries[] = {
        {HeightUnlockId::olympia_full, "olympia_full"},
        {HeightUnlockId::unlock_spy, "unlock_spy"},
        {HeightUnlockId::unlock_projects, "unlock_projects"},
        {HeightUnlockId::unlock_investors, "unlock_investors"},
        {HeightUnlockId::tickets_01, "tickets_01"},
        {HeightUnlockId::tickets_02, "tickets_02"},
        {HeightUnlockId::unlock_automat01, "unlock_automat01"},
        {HeightUnlockId::offer_01, "offer_01"},
        {HeightUnlockId::item_01, "item_01"},
        {HeightUnlockId::offer_02, "offer_02"},
        {HeightUnlockId::tickets_03, "tickets_03"},
        {HeightUnlockId::offer_03, "offer_03"},
        {HeightUnlockId::item_02, "item_02"},
        {HeightUnlockId::unlock_automat02, "unlock_automat02"},
        {HeightUnlockId::offer_04, "offer_04"},
        {HeightUnlockId::item_03, "item_03"},
        {HeightUnlockId::offer_05, "offer_05"},
        {HeightUnlockId::unlock_automat03, "unlock_automat03"},
        {HeightUnlockId::energy_programmer, "energy_programmer"},
        {HeightUnlockId::energy_artist, "energy_artist"},
        {HeightUnlockId::energy_trainer, "energy_trainer"},
        {HeightUnlockId::skip_a_day, "skip_a_day"},
        {HeightUnlockId::skip_a_week, "skip_a_week"},
        {HeightUnlockId::bubble_tea, "bubble_tea"},
        {HeightUnlockId::unlock_olympia_row, "unlock_olympia_row"},
    };
};

}  // namespace game

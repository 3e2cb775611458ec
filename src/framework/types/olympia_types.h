#pragma once
// The minigames, their attributes and skills, and the desk looks of the rowing game.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

enum class OlympiaGames : std::int32_t {
    ThrowStapler = 0,
    Row = 1,
};

template <>
struct EnumInfo<OlympiaGames> {
    static constexpr EnumEntry<OlympiaGames> entries[] = {
        {OlympiaGames::ThrowStapler, "ThrowStapler"},
        {OlympiaGames::Row, "Row"},
    };
};

enum class OlympiaAttribute : std::int32_t {
    Strength = 0,
    Stamina = 1,
    Precision = 2,
    Coolness = 3,
};

template <>
struct EnumInfo<OlympiaAttribute> {
    static constexpr EnumEntry<OlympiaAttribute> entries[] = {
        {OlympiaAttribute::Strength, "Strength"},
        {OlympiaAttribute::Stamina, "Stamina"},
        {OlympiaAttribute::Precision, "Precision"},
        {OlympiaAttribute::Coolness, "Coolness"},
    };
};

/// RawOne energy drink and RawTwo fan (rowing), ThrowOne wind and ThrowTwo fire (stapler).
enum class OlympiaSkills : std::int32_t {
    RawOne = 0,
    RawTwo = 1,
    ThrowOne = 2,
    ThrowTwo = 3,
};

template <>
struct EnumInfo<OlympiaSkills> {
    static constexpr EnumEntry<OlympiaSkills> entries[] = {
        {OlympiaSkills::RawOne, "RawOne"},
        {OlympiaSkills::RawTwo, "RawTwo"},
        {OlympiaSkills::ThrowOne, "ThrowOne"},
        {OlympiaSkills::ThrowTwo, "ThrowTwo"},
    };
};

/// The names are the keys of the desk template table.
enum class AllEmployeeSkins : std::int32_t {
    artist = 0,
    designer = 1,
    leader = 2,
    marketing = 3,
    programmer = 4,
    technician = 5,
    trainer = 6,
};

template <>
struct EnumInfo<AllEmployeeSkins> {
    static constexpr EnumEntry<AllEmployeeSkins> entries[] = {
        {AllEmployeeSkins::artist, "artist"},         {AllEmployeeSkins::designer, "designer"},
        {AllEmployeeSkins::leader, "leader"},         {AllEmployeeSkins::marketing, "marketing"},
        {AllEmployeeSkins::programmer, "programmer"}, {AllEmployeeSkins::technician, "technician"},
        {AllEmployeeSkins::trainer, "trainer"},
    };
};

}  // namespace game

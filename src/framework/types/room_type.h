#pragma once
// Room kinds, office specialisations and shaft transports.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// The kind of a room; Diner is the kitchen, Elevator a shaft room.
enum class RoomType : std::int32_t {
    Office = 0,
    Diner = 1,
    Toilet = 2,
    Funzone = 3,
    Elevator = 4,
    VendingMachine = 5,
    Investor = 6,
};

template <>
struct EnumInfo<RoomType> {
    static constexpr EnumEntry<RoomType> entries[] = {
        {RoomType::Office, "Office"},     {RoomType::Diner, "Diner"},
        {RoomType::Toilet, "Toilet"},     {RoomType::Funzone, "Funzone"},
        {RoomType::Elevator, "Elevator"}, {RoomType::VendingMachine, "VendingMachine"},
        {RoomType::Investor, "Investor"},
    };
};

/// An office specialised to a role (Default: not yet specialised) or a need room.
enum class OfficeType : std::int32_t {
    Default = 0,
    Artist = 1,
    Designer = 2,
    Janitor = 3,
    Lead = 4,
    Marketing = 5,
    Programmer = 6,
    Technician = 7,
    Trainer = 8,
    Support = 9,
    Kitchen = 10,
    Toilet = 11,
    FunZone = 12,
};

template <>
struct EnumInfo<OfficeType> {
    static constexpr EnumEntry<OfficeType> entries[] = {
        {OfficeType::Default, "Default"},
        {OfficeType::Artist, "Artist"},
        {OfficeType::Designer, "Designer"},
        {OfficeType::Janitor, "Janitor"},
        {OfficeType::Lead, "Lead"},
        {OfficeType::Marketing, "Marketing"},
        {OfficeType::Programmer, "Programmer"},
        {OfficeType::Technician, "Technician"},
        {OfficeType::Trainer, "Trainer"},
        {OfficeType::Support, "Support"},
        {OfficeType::Kitchen, "Kitchen"},
        {OfficeType::Toilet, "Toilet"},
        {OfficeType::FunZone, "FunZone"},
    };
};

/// The transport of the shaft; LiftCabin stands for buying one more lift cabin and is never stored as the
/// transport.
enum class ElevatorType : std::int32_t {
    Stairs = 0,
    Paternoster = 1,
    Lift = 2,
    Hypertube = 3,
    LiftCabin = 4,
};

template <>
struct EnumInfo<ElevatorType> {
    static constexpr EnumEntry<ElevatorType> entries[] = {
        {ElevatorType::Stairs, "Stairs"},       {ElevatorType::Paternoster, "Paternoster"},
        {ElevatorType::Lift, "Lift"},           {ElevatorType::Hypertube, "Hypertube"},
        {ElevatorType::LiftCabin, "LiftCabin"},
    };
};

}  // namespace game

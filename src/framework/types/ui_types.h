#pragma once
// Game modes of taps and the kinds the menus and purchase flow pass around.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// What a tap on a room or desk does.
enum class GameMode : std::int32_t {
    Default = 0,
    SellRooms = 1,
    SellEmployees = 2,
    RepositionEmployee = 3,
};

template <>
struct EnumInfo<GameMode> {
    static constexpr EnumEntry<GameMode> entries[] = {
        {GameMode::Default, "Default"},
        {GameMode::SellRooms, "SellRooms"},
        {GameMode::SellEmployees, "SellEmployees"},
        {GameMode::RepositionEmployee, "RepositionEmployee"},
    };
};

/// The kind of a purchase offer.
enum class PurchasableType : std::int32_t {
    Room = 0,
    Elevator = 1,
    Employee = 2,
};

template <>
struct EnumInfo<PurchasableType> {
    static constexpr EnumEntry<PurchasableType> entries[] = {
        {PurchasableType::Room, "Room"},
        {PurchasableType::Elevator, "Elevator"},
        {PurchasableType::Employee, "Employee"},
    };
};

enum class EventMenuType : std::int32_t {
    Olympia = 0,
    Events = 1,
    Rewards = 2,
};

template <>
struct EnumInfo<EventMenuType> {
    static constexpr EnumEntry<EventMenuType> entries[] = {
        {EventMenuType::Olympia, "Olympia"},
        {EventMenuType::Events, "Events"},
        {EventMenuType::Rewards, "Rewards"},
    };
};

enum class ShopMenuType : std::int32_t {
    Premium = 0,
    Ticket = 1,
    Boss = 2,
};

template <>
struct EnumInfo<ShopMenuType> {
    static constexpr EnumEntry<ShopMenuType> entries[] = {
        {ShopMenuType::Premium, "Premium"},
        {ShopMenuType::Ticket, "Ticket"},
        {ShopMenuType::Boss, "Boss"},
    };
};

}  // namespace game

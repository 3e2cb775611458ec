/*
 * Carries one boss shop item to the screen together with the function that buys it. The screen
 * sets Callback and calls InvokeBuyEvent on the base class; the virtual call adds the room key or
 * employee sub-type where the item has one. Callback is handed on as it stands, even when empty.
 */
#pragma once
// The offers of the boss shop: what the shop screens list and what their buy buttons call.
#include <functional>
#include <string>
#include <utility>

#include "engine/gfx/texture.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"
#include "framework/types/room_upgrade_struct.h"

namespace game {

using BossShopResult = std::function<void(bool)>;

class BossShopOfferBase {
  public:
    BossShopOfferBase() = default;
    BossShopOfferBase(HexavigesimalNumber price, std::string name, engine::SpritePtr icon)
        : Price(std::move(price)), Name(std::move(name)), Icon(std::move(icon)) {}
    virtual ~BossShopOfferBase() = default;

    /// Boss points.
    HexavigesimalNumber Price;
    /// Translation key.
    std::string Name;
    engine::SpritePtr Icon;
    /// Set by the screen before buying; gets the purchase's outcome.
    BossShopResult Callback;
    std::function<void(BossShopResult)> BuyEvent;
    int OrderValue = 100;

    /// Same name; against a room or employee offer also the same price.
    virtual bool Equals(const BossShopOfferBase& other) const;
    virtual void InvokeBuyEvent() {
        if (BuyEvent) BuyEvent(Callback);
    }
};

class BossShopOfferRoom : public BossShopOfferBase {
  public:
    BossShopOfferRoom() = default;
    BossShopOfferRoom(HexavigesimalNumber price, std::string name, engine::SpritePtr icon, RoomUpgradeStruct key)
        : BossShopOfferBase(std::move(price), std::move(name), std::move(icon)), RoomStruct(key) {}

    // Hides the base class's BuyEvent, which has another signature. Assign it through the room
    // type: a function set through a base reference lands in the base member, which this
    // InvokeBuyEvent does not read.
    std::function<void(BossShopResult, RoomUpgradeStruct)> BuyEvent;
    RoomUpgradeStruct RoomStruct;

    void InvokeBuyEvent() override {
        if (BuyEvent) BuyEvent(Callback, RoomStruct);
    }
};

class BossShopOfferEmployee : public BossShopOfferBase {
  public:
    BossShopOfferEmployee() = default;
    BossShopOfferEmployee(HexavigesimalNumber price, std::string name, engine::SpritePtr icon, EmployeeSubType type)
        : BossShopOfferBase(std::move(price), std::move(name), std::move(icon)), EmployeeToUnlock(type) {}

    std::function<void(BossShopResult, EmployeeSubType)> BuyEvent;
    EmployeeSubType EmployeeToUnlock = EmployeeSubType::Other;

    void InvokeBuyEvent() override {
        if (BuyEvent) BuyEvent(Callback, EmployeeToUnlock);
    }
};

// Defined below the derived classes because dynamic_cast needs their complete types. Only the
// argument's type decides whether prices count, not the type of this offer.
inline bool BossShopOfferBase::Equals(const BossShopOfferBase& other) const {
    if (Name != other.Name) return false;
    if (dynamic_cast<const BossShopOfferRoom*>(&other) || dynamic_cast<const BossShopOfferEmployee*>(&other))
        return Price == other.Price;
    return true;
}

}  // namespace game

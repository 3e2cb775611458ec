#pragma once
// The offers of the bottom menu, paid in money: a floor with its room, a transport step or lift
// cabin, a hire. One record per offer, from the tap on an item to the closing of its popup.
#include <memory>
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup.h"
#include "framework/types/room_type.h"
#include "framework/types/ui_types.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/room_data.h"

namespace game {

class AbstractPurchasable {
  public:
    virtual ~AbstractPurchasable() = default;
    PurchasableType Type = PurchasableType::Room;
    std::string ActionName;
    std::string PurchasableName;
    HexavigesimalNumber Price;
    /// Set once a room or transport offer was bought: a further press buys nothing.
    bool Bought = false;
};

class PurchasableRoom : public AbstractPurchasable {
  public:
    PurchasableRoom() { Type = PurchasableType::Room; }
    RoomDataPtr Data;
};

class PurchasableEmployee : public AbstractPurchasable {
  public:
    PurchasableEmployee() { Type = PurchasableType::Employee; }
    EmployeeData Data;
};

class PurchasableElevator : public AbstractPurchasable {
  public:
    PurchasableElevator() { Type = PurchasableType::Elevator; }
    game::ElevatorType ElevatorType = game::ElevatorType::Stairs;
    std::shared_ptr<game::ElevatorData> Data;
};

class UIPurchasePopupData : public IPopupData {
  public:
    std::shared_ptr<AbstractPurchasable> Purchasable;
};

}  // namespace game

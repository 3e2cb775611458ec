#include "simulation/tower/desk_behaviour.h"

#include "simulation/tower/office_room_behaviour.h"

namespace game {

IPopup*& DeskBehaviour::confirmSalePopup() {
    static IPopup* popup = nullptr;
    return popup;
}
OfficeRoomBehaviour* DeskBehaviour::Office() const { return dynamic_cast<OfficeRoomBehaviour*>(HomeRoom.get()); }
void DeskBehaviour::SetType(Employee type) { Type = type; }
void DeskBehaviour::BreakDesk() {}
void DeskBehaviour::CallForRepair() {}
void DeskBehaviour::RegisterRepair(EmployeeBehaviour*, Task_WalkTo*, Task_TechnicianRepair*) {}
void DeskBehaviour::RepairDesk() {}
void DeskBehaviour::OpenConfirmSalePopup() {}
void DeskBehaviour::SellEmployee() {}
void DeskBehaviour::CheckSellLastSelected() {}
void DeskBehaviour::ReEnableSellMode() {}
void DeskBehaviour::OnTapped() {}
void DeskBehaviour::Awake() {}
void DeskBehaviour::OnDestroy() {}

}  // namespace game

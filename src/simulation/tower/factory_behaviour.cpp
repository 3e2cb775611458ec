#include "simulation/tower/factory_behaviour.h"

#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"

namespace game {

std::vector<engine::Ref<InvestorBehaviour>>& FactoryBehaviour::AllInvestors() {
    static std::vector<engine::Ref<InvestorBehaviour>> list;
    return list;
}

void FactoryBehaviour::SetBuildingLevel(int level) {
    _BuildingLevel = level;
    EventBuildingLevelChanged.Invoke();
}

engine::GameObject* FactoryBehaviour::PlaceRoom(RoomDataPtr, Vector2Int, bool, bool) { return nullptr; }
engine::GameObject* FactoryBehaviour::PlaceElevator(RoomDataPtr, Vector2Int, bool) { return nullptr; }
void FactoryBehaviour::AddElevator(Vector2Int) {}
void FactoryBehaviour::UpdateShaft(int) {}
void FactoryBehaviour::AddCabin() {}
void FactoryBehaviour::UpgradeElevator(ElevatorType targetType) { CurrentElevator = targetType; }
void FactoryBehaviour::UpdateRoomMap(RoomBehaviour*) {}
VendingMachineRoomBehaviour* FactoryBehaviour::PlaceVendingRoom(Vector2Int, VendingMachineType, bool) {
    return nullptr;
}
InvestorRoomBehaviour* FactoryBehaviour::PlaceInvestorRoom(Vector2Int, InvestorType, bool) { return nullptr; }
void FactoryBehaviour::HireInvestor() {}
engine::GameObject* FactoryBehaviour::HireWorker(const EmployeeData&, bool, DeskBehaviour*, bool, bool) {
    return nullptr;
}
DeskBehaviour* FactoryBehaviour::NextFreeDesk(DeskBehaviour*) { return nullptr; }
void FactoryBehaviour::KillEmployee(EmployeeBehaviour*) {}
bool FactoryBehaviour::CanSellLevel(int) { return false; }
void FactoryBehaviour::SellLevel(int) {}
NeedRoomBehaviour* FactoryBehaviour::GetNextFreeNeedRoom(RoomType, EmployeeBehaviour*) { return nullptr; }
void FactoryBehaviour::RegisterToRoom(NeedRoomBehaviour*, EmployeeBehaviour*) {}
InvestorRoomBehaviour* FactoryBehaviour::GetRandomFreePlayground() { return nullptr; }
void FactoryBehaviour::RemovePlaygroundFromList(InvestorRoomBehaviour*) {}
void FactoryBehaviour::ForceNewDayOnEmployees() {}
void FactoryBehaviour::LoadFactory(const SaveData&) {}
void FactoryBehaviour::BuildTutorialOffice() {}
void FactoryBehaviour::RemoveEvents() {}
RoomBehaviour* FactoryBehaviour::MainRoomOnFloor(int) const { return nullptr; }
void FactoryBehaviour::Awake() {}
void FactoryBehaviour::OnDestroy() {}
void FactoryBehaviour::LinkToStreet(RoomBehaviour*) {}
void FactoryBehaviour::MoveCameraTo(float) {}

}  // namespace game

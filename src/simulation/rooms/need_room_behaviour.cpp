#include "simulation/rooms/need_room_behaviour.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/gfx/renderer.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void NeedRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    if (!data) data = std::make_shared<NeedRoomData>(Type);
}

bool NeedRoomBehaviour::RegisterEmployee(EmployeeBehaviour* employee) {
    if (!FreeSpace()) return false;
    Visitors.emplace_back(employee);
    ++VisitorsInside;
    return true;
}

void NeedRoomBehaviour::UnregisterEmployee(EmployeeBehaviour* employee) {
    auto it = std::find_if(Visitors.begin(), Visitors.end(),
                           [employee](const engine::Ref<EmployeeBehaviour>& v) { return v.get() == employee; });
    if (it == Visitors.end()) return;
    Visitors.erase(it);
    VisitorsInside = std::max(0, VisitorsInside - 1);
}

void NeedRoomBehaviour::ClearRoomFully() {
    Visitors.clear();
    VisitorsInside = 0;
}

void NeedRoomBehaviour::UpgradeRoom() { needRoomLevel_ = 1; }

}  // namespace game

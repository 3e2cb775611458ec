#include "simulation/rooms/need_room_behaviour.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/buff_service.h"
#include "simulation/happiness_service.h"
#include "simulation/money_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void NeedRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    if (!data) data = std::make_shared<NeedRoomData>(Type);
}

void NeedRoomBehaviour::Awake() {
    auto* buffs = ServiceManager::TryGetService<BuffService>();
    if (buffs && buffs->IsBuffActiveShopId(UpgradeBuffId)) UpgradeRoom();
}

bool NeedRoomBehaviour::RegisterEmployee(EmployeeBehaviour* employee) {
    if (!FreeSpace()) return false;
    Visitors.emplace_back(employee);
    ++VisitorsInside;
    auto* money = ServiceManager::TryGetService<MoneyService>();
    auto* happiness = ServiceManager::TryGetService<HappinessService>();
    if (money && happiness) happiness->AddHappiness(money->GetNeedRoomHappiness(needRoomLevel_));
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

void NeedRoomBehaviour::UpgradeRoom() {
    needRoomLevel_ = 1;
    const auto& sprites = ResourcesHelper::NeedRoomUpgradeSprites();
    auto it = sprites.find(UpgradeBuffId);
    if (it == sprites.end() || !RoomSprite) return;
    // Scaled to the room's drawn height, which also gives the height of its floor.
    engine::SpritePtr source = engine::Sprites::Load(it->second);
    const float height = RoomSprite->size.y > 0 ? RoomSprite->size.y : 1.5f;
    auto sprite = engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, source->rect().height / height);
    sprite->name = it->second;
    sprite->isPlaceholder = source->isPlaceholder;
    RoomSprite->sprite = sprite;
}

}  // namespace game

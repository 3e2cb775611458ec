#include "simulation/rooms/investor_room_behaviour.h"

#include "engine/gfx/renderer.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/investor_behaviour.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void InvestorRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    if (data) InvestorType = data->InvestorKind;
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType)); it != sprites.end() && PlaygroundSprite && it->second) {
        PlaygroundSprite->sprite = it->second;
    }
}

void InvestorRoomBehaviour::BreakRoom() {
    // The broken picture of a kind is listed ten above its whole one.
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType) + 10); it != sprites.end() && PlaygroundSprite && it->second)
        PlaygroundSprite->sprite = it->second;
    Status = InvestorRoomStatus::Broken;
}

void InvestorRoomBehaviour::RepairRoom() {
    Status = InvestorRoomStatus::Ready;
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType)); it != sprites.end() && PlaygroundSprite && it->second)
        PlaygroundSprite->sprite = it->second;
}

engine::Ref<InvestorRoomBehaviour>& InvestorRoomBehaviour::LastOpenedPlayground() {
    static engine::Ref<InvestorRoomBehaviour> last;
    return last;
}

void InvestorRoomBehaviour::OnRoomRefillButtonClick() {
    if (Status != InvestorRoomStatus::Broken) return;
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!RefillPopupTemplate) RefillPopupTemplate = LoadPopupTemplateOrPlain(kRefillPopupPath);
    if (!popupModule || !RefillPopupTemplate) return;
    // The repair popup binds itself to the playground (UIRepairRoom.SetRoom) once the interface
    // provides it; until then the playground is remembered here.
    LastOpenedPlayground() = engine::Ref<InvestorRoomBehaviour>(this);
    popupModule->OpenPopup(RefillPopupTemplate, nullptr, 2, false, true);
}

void InvestorRoomBehaviour::Awake() {
    popupModule = ModuleManager::GetModule<IPopupModule>();
    // Investors come only once there is a playground: their template is made ready here.
    if (!engine::Templates::Load(InvestorBehaviour::kTemplatePath)) RegisterInvestorTemplate();
}

void InvestorRoomBehaviour::Start() {
    RoomBehaviour::Start();
    StartRoutine(TakeSideSlot());
}

engine::Routine InvestorRoomBehaviour::TakeSideSlot() {
    co_await engine::WaitUntil([this] { return WaypointRoom && WaypointRoom->ReadyToUse; });
    auto* set = WaypointRoom.get();
    WaypointScript* first = set && !set->GetAllWaypoints().empty() ? set->GetAllWaypoints().front() : nullptr;
    WaypointScript* neighbour = first && !first->Neighbors.empty() ? first->Neighbors.front().get() : nullptr;
    game::WaypointRoom* neighbourSet = neighbour ? neighbour->ParentRoom : nullptr;
    if (auto* needRoom = neighbourSet ? dynamic_cast<NeedRoomBehaviour*>(neighbourSet->RoomBehaviour.get()) : nullptr)
        needRoom->RoomSlotSet = true;
}

void InvestorRoomBehaviour::OnDestroy() {
    if (Factory) Factory->RemovePlaygroundFromList(this);
}

}  // namespace game

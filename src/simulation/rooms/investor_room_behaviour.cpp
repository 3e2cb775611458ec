/*
 * Runs a playground side room that is either ready or broken. The investor kind in the room's
 * record picks the picture, and breaking or repairing changes picture and status together. After
 * start a routine waits for the waypoints, follows them to the room next door and marks that need
 * room's side slot as taken. A tap on a broken playground raises a tower-wide request for the
 * repair popup; the tap itself leaves the status alone.
 */
#include "simulation/rooms/investor_room_behaviour.h"

#include "engine/gfx/renderer.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/investor_behaviour.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_popup_request.h"
#include "simulation/tutorial_gates.h"

namespace game {

void InvestorRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    // SetData casts the record, so one of another type leaves data null and the kind keeps its
    // earlier value.
    if (data) InvestorType = data->InvestorKind;
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType)); it != sprites.end() && PlaygroundSprite && it->second) {
        PlaygroundSprite->sprite = it->second;
    }
}

void InvestorRoomBehaviour::BreakRoom() {
    // The broken picture of a kind is listed ten above its whole one.
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    // Kind 2, for example, looks up key 12. Without such an entry the old picture stays, yet the
    // room still becomes broken.
    if (auto it = sprites.find(static_cast<int>(InvestorType) + 10);
        it != sprites.end() && PlaygroundSprite && it->second)
        PlaygroundSprite->sprite = it->second;
    Status = InvestorRoomStatus::Broken;
}

void InvestorRoomBehaviour::RepairRoom() {
    Status = InvestorRoomStatus::Ready;
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType)); it != sprites.end() && PlaygroundSprite && it->second)
        PlaygroundSprite->sprite = it->second;
}

void InvestorRoomBehaviour::OnRoomRefillButtonClick() {
    if (Status != InvestorRoomStatus::Broken) return;
    TowerPopupRequest::Wanted.Invoke({TowerPopupKind::Playground, this, &RefillPopupTemplate, kRefillPopupPath});
}

void InvestorRoomBehaviour::OnTapped() {
    // The sell mode is tested first, so the base class gets the tap even before the tutorial is
    // done or after a long press.
    if (GameModeManager::CurrentMode == GameMode::SellRooms) {
        RoomBehaviour::OnTapped();
        return;
    }
    if (!TutorialGates::Done) return;
    if (TowerTap::HeldSeconds > kMaxTapSeconds || TowerTap::Moved) return;
    if (TowerTap::OverUi()) return;
    if (GameModeManager::CurrentMode != GameMode::Default) return;
    OnRoomRefillButtonClick();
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
    // The links are read only after the waypoint room reports ready, and each step after that may
    // still find nothing.
    co_await engine::WaitUntil([this] { return WaypointRoom && WaypointRoom->ReadyToUse; });
    auto* set = WaypointRoom.get();
    WaypointScript* first = set && !set->GetAllWaypoints().empty() ? set->GetAllWaypoints().front() : nullptr;
    WaypointScript* neighbour = first && !first->Neighbors.empty() ? first->Neighbors.front().get() : nullptr;
    game::WaypointRoom* neighbourSet = neighbour ? neighbour->ParentRoom : nullptr;
    // The first neighbour of the first waypoint decides which room is meant. If it belongs to no
    // need room, no slot is marked.
    if (auto* needRoom = neighbourSet ? dynamic_cast<NeedRoomBehaviour*>(neighbourSet->RoomBehaviour.get()) : nullptr)
        needRoom->RoomSlotSet = true;
}

void InvestorRoomBehaviour::OnDestroy() {
    // Takes the room off the factory's list, which would otherwise still name a destroyed
    // playground.
    if (Factory) Factory->RemovePlaygroundFromList(this);
}

}  // namespace game

/*
 * Runs a vending machine that hands buffs to employees until its charges run out and a refill
 * restores them. The machine's kind selects the skin and the configured data, from which the
 * maximum charges and the refill price follow. Using a charge and playing the use animation are
 * separate calls, and the look shown afterwards depends on the charges left at that moment.
 * One-shot animations attach a completion handler that detaches itself and then shows the resting
 * look. After start a routine links the machine to the need room beside it.
 */
#include "simulation/rooms/vending_machine_room_behaviour.h"

#include <algorithm>
#include <stdexcept>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/vending_buffs.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/progress_effects.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_popup_request.h"
#include "simulation/tutorial_gates.h"

namespace game {

void VendingMachineRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    SetData(std::move(roomData));
    // The kind must be known first, since the skin, the configured data and the charges below all
    // depend on it.
    if (data) MachineType = data->MachineType;
    const std::string skin = GetSkinName(MachineType);
    if (auto* animator = MachineAnimation.get()) {
        animator->Initialize();
        // A skin the skeleton refuses is only logged, so the rest of the setup still runs.
        try {
            animator->skeleton().SetSkin(skin);
        } catch (const std::exception& e) {
            engine::Log::Warning(e.what());
        }
        // A new skin changes the visible attachments only once the slots return to the setup pose;
        // the current animation is then applied over it.
        animator->skeleton().SetToSetupPose();
        animator->state().Apply(animator->skeleton());
    }
    Factory = factory;
    auto it = LoadPartsOfConfig::VendingMachineData.find(MachineType);
    // Points into the configuration table, which keeps ownership. It is null for a kind without an
    // entry, and the machine then has no charges beyond the ticket bonus.
    machineData = it != LoadPartsOfConfig::VendingMachineData.end() ? &it->second : nullptr;
    maxCharges = ComputeMaxCharges();
    // A machine starts full; a stored count has to be set after this call, or it would be
    // overwritten.
    set_currentCharges(maxCharges);
}

namespace {
constexpr int kExtraChargesBonus = 401;
}  // namespace

void VendingMachineRoomBehaviour::Awake() {
    popupModule = ModuleManager::GetModule<IPopupModule>();
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
}

void VendingMachineRoomBehaviour::Start() {
    RoomBehaviour::Start();
    StartRoutine(LinkToNeedRoom());
}

engine::Routine VendingMachineRoomBehaviour::LinkToNeedRoom() {
    co_await engine::WaitUntil([this] { return WaypointRoom && WaypointRoom->ReadyToUse; });
    auto* set = WaypointRoom.get();
    WaypointScript* first = set && !set->GetAllWaypoints().empty() ? set->GetAllWaypoints().front() : nullptr;
    // The room is found through the first neighbour of the first waypoint, so the machine's
    // waypoints must be connected before they report ready.
    WaypointScript* neighbour = first && !first->Neighbors.empty() ? first->Neighbors.front().get() : nullptr;
    game::WaypointRoom* neighbourSet = neighbour ? neighbour->ParentRoom : nullptr;
    auto* needRoom = neighbourSet ? dynamic_cast<NeedRoomBehaviour*>(neighbourSet->RoomBehaviour.get()) : nullptr;
    if (!needRoom) {
        // Machines are offered only beside need rooms; anything else is a placement fault. The
        // machine is refused as a room's machine: no visitor ever stops at it.
        engine::Log::Error("A vending machine must stand beside a need room; the machine on floor " +
                           std::to_string(HeigthLevel) + " is not linked to any room");
        co_return;
    }
    needRoom->VendingMachine = engine::Ref<VendingMachineRoomBehaviour>(this);
    needRoom->VendingMachineSet = true;
    needRoom->RoomSlotSet = true;
    linked_ = true;
}

std::string VendingMachineRoomBehaviour::GetSkinName(VendingMachineType type) {
    switch (type) {
        case VendingMachineType::Energy:
            return "energy";
        case VendingMachineType::Coffee:
            return "coffee";
        case VendingMachineType::Chocolate:
            return "schokolade";
        case VendingMachineType::Love:
            return "streicheln";
        case VendingMachineType::Motivation:
            return "motivation";
        case VendingMachineType::BubbleTea:
            return "bubble_tea";
        default:
            break;
    }
    // Reached by a kind without a skin name. SetupRoom calls this outside its try block, so the
    // exception leaves SetupRoom too.
    throw std::out_of_range("type");
}

int VendingMachineRoomBehaviour::ComputeMaxCharges() const {
    auto* tickets = ServiceManager::TryGetService<TowerBonuses>();
    const float bonus = tickets ? tickets->GetVendingMachineBonus(kExtraChargesBonus) : 0.f;
    // The cast drops the fraction: 5 configured charges with a bonus of 1.9 give 6.
    return (machineData ? machineData->MaxCharges : 0) + static_cast<int>(bonus);
}

void VendingMachineRoomBehaviour::set_currentCharges(int value) {
    // Listeners run before the new count is stored, so they must use the value passed to them;
    // reading the machine would give the old count. Setting the same count again raises no event.
    if (value != _currentCharges) EventCurrentChargesChanged.Invoke(value);
    _currentCharges = value;
}

void VendingMachineRoomBehaviour::SetCharges(int charges) {
    set_currentCharges(charges);
    // A positive count leaves the present look alone; only an empty machine changes it here.
    if (charges <= 0) Show("empty");
}

int VendingMachineRoomBehaviour::GetRemainingCharges() {
    // Also refreshes the stored maximum, so a ticket bonus gained since setup counts in the next
    // Refill.
    maxCharges = ComputeMaxCharges();
    return _currentCharges;
}

void VendingMachineRoomBehaviour::InteractMachine() {
    if (_currentCharges <= 0) return;
    // Only the animation starts here; the charge itself is taken by UseCharge.
    Play("use", &VendingMachineRoomBehaviour::UseAnimationComplete);
}

void VendingMachineRoomBehaviour::UseAnimationComplete(engine::spine::TrackEntry*) {
    // The handler is detached before Show, because the resting animation completes as well and
    // would otherwise call back here again.
    if (auto* animator = MachineAnimation.get())
        animator->state().Complete.Remove(this, &VendingMachineRoomBehaviour::UseAnimationComplete);
    Show(_currentCharges <= 0 ? "empty" : "full");
}

void VendingMachineRoomBehaviour::UseCharge(EmployeeBehaviour* target) {
    if (_currentCharges <= 0) return;
    // The charge is taken before the buff is made, so listeners hear the new count before the
    // employee gets the buff.
    set_currentCharges(_currentCharges - 1);
    ApplyBuff(target);
    if (_currentCharges <= 0) Show("empty");
}

void VendingMachineRoomBehaviour::ApplyBuff(EmployeeBehaviour* target) {
    auto buff = MakeVendingBuff(data ? data->MachineType : MachineType, target, machineData);
    if (target) target->AddBuff(std::move(buff));
}

void VendingMachineRoomBehaviour::Refill() {
    // Must come before the count changes, since the fill animation belongs to an empty machine.
    // Topping up from 3 to 5 changes only the number.
    if (_currentCharges == 0) Play("fill", &VendingMachineRoomBehaviour::FillAnimationComplete);
    set_currentCharges(maxCharges);
}

void VendingMachineRoomBehaviour::FillAnimationComplete(engine::spine::TrackEntry*) {
    if (auto* animator = MachineAnimation.get())
        animator->state().Complete.Remove(this, &VendingMachineRoomBehaviour::FillAnimationComplete);
    Show("full");
}

HexavigesimalNumber VendingMachineRoomBehaviour::RefillPriceFor(const VendingMachineData* data, int charges,
                                                                int maxCharges) {
    if (!data || maxCharges <= 0) return HexavigesimalNumber();
    // The price follows the missing share: 3 of 10 charges left gives 0.7, so 70 percent of the
    // recharge price. A count below zero would give more than 1 and is capped at the full price.
    const double share = 1.0 - static_cast<double>(charges) / static_cast<double>(maxCharges);
    // A full machine costs nothing to fill, never a credit.
    if (share <= 0) return HexavigesimalNumber();
    return data->RechargePrice * std::min(share, 1.0);
}

HexavigesimalNumber VendingMachineRoomBehaviour::GetRefillPrice() const {
    // Works out the maximum afresh instead of using the stored one, so a bonus gained meanwhile
    // already counts in the price.
    return RefillPriceFor(machineData, _currentCharges, ComputeMaxCharges());
}

void VendingMachineRoomBehaviour::OpenRoomPopup() {
    TowerPopupRequest::Wanted.Invoke({TowerPopupKind::VendingMachine, this, &RefillPopupPrefab, kRefillPopupPath});
}

void VendingMachineRoomBehaviour::OnTapped() {
    // Selling goes to the base class before the tutorial, press length and interface checks, which
    // guard only the machine's own popup.
    if (GameModeManager::CurrentMode == GameMode::SellRooms) {
        RoomBehaviour::OnTapped();
        return;
    }
    if (!TutorialGates::Done) return;
    if (TowerTap::HeldSeconds > kMaxTapSeconds || TowerTap::Moved) return;
    if (TowerTap::OverUi()) return;
    if (GameModeManager::CurrentMode != GameMode::Default) return;
    OpenRoomPopup();
}

// Plays an animation once on track 0 and promises that onComplete runs, even when there is nothing
// to play. Without an animator it is called at once with a null entry, so handlers must not use
// their argument.
void VendingMachineRoomBehaviour::Play(const std::string& name,
                                       void (VendingMachineRoomBehaviour::*onComplete)(engine::spine::TrackEntry*)) {
    shownAnimation_ = name;
    auto* animator = MachineAnimation.get();
    if (!animator) {
        (this->*onComplete)(nullptr);
        return;
    }
    animator->Initialize();
    animator->state().SetAnimation(0, name, false);
    // Removing first keeps a repeated Play from attaching the same handler twice.
    animator->state().Complete.RemoveThenAdd(this, onComplete);
    // A skeleton without the animation never completes it.
    if (animator->AnimationName() != name) (this->*onComplete)(nullptr);
}

// Sets a resting look without a completion handler. The name is remembered even when there is no
// animator to show it.
void VendingMachineRoomBehaviour::Show(const std::string& name) {
    shownAnimation_ = name;
    if (auto* animator = MachineAnimation.get()) {
        animator->Initialize();
        animator->state().SetAnimation(0, name, false);
    }
}

}  // namespace game
